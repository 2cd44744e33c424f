#pragma once

// The drive recorder: one row per step into a file, written by a thread of its own
// (RecordingWriter), so that a frame never waits for the disk. A recording ends when asked to,
// or by itself when a write fails; a failure is told through the callback, with the file and the
// reason, since only the caller knows where the user sees it.

#include <QString>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "telemetry/step_sample.h"

namespace zendrov {

class RecordingWriter;

class DriveRecorder {
  public:
    using FailureReport = std::function<void(const QString& path, const std::string& reason)>;

    /// `failed` hears of a file that cannot be made and of a recording that ended by a failure.
    explicit DriveRecorder(FailureReport failed);
    /// Finishes a recording (every step taken is in the file); a last failure goes to `errors`,
    /// since no box can be shown any more.
    void finishAll(std::FILE* errors);
    ~DriveRecorder();
    DriveRecorder(const DriveRecorder&) = delete;
    DriveRecorder& operator=(const DriveRecorder&) = delete;

    bool recording() const { return recorder_ != nullptr; }

    /// Starts recording into the file at `path` (a recording going on is stopped first); false,
    /// with the failure told, when the file cannot be made.
    bool start(const QString& path);
    /// Ends the recording; its thread finishes the file without the frame waiting.
    void stop();
    /// Writes the row of `sample`, or ends the recording when its writer has failed.
    void take(const StepSample& sample);

  private:
    void collectFinished();

    FailureReport failed_;
    std::unique_ptr<RecordingWriter> recorder_;
    QString recordingPath_;
    /// A recording stopped from the menu, until its thread has finished the file.
    std::unique_ptr<RecordingWriter> closingRecorder_;
    QString closingPath_;
    std::string row_;
};

}  // namespace zendrov
