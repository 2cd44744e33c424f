#pragma once

// The telemetry's items in the "Extras" menu, "Telemetrie senden" and "Fahrt aufzeichnen...",
// and what they switch: the stream's socket, the recorder (drive_recorder.h) with its file dialog
// (recording_file_choice.h), and what is remembered of the stream (telemetry_preferences.h). It
// takes one StepSample per simulation step and never makes a frame wait.

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/telemetry/drive_recorder.h"
#include "app/telemetry/recording_file_choice.h"
#include "app/telemetry/telemetry_preferences.h"
#include "telemetry/step_sample.h"

class QAction;
class QMenu;
class QMessageBox;
class QWidget;

namespace zendrov {

class OutGaugeSender;

class PreferenceWriter;

struct TelemetryOptions {
    /// The value of --outgauge, as typed (empty when it came without one); nullopt without it.
    std::optional<std::string> commandLineAddress;
    /// Writes the stream's choices to the preferences; nothing is remembered without one.
    PreferenceWriter* preferences = nullptr;
    /// Where the recorder's file dialog starts.
    QString documentsFolder;
};

class TelemetryController final : public QObject {
  public:
    /// Adds the two items to `extras`; `window` is the parent of the dialogs. Starts the stream
    /// when --outgauge names a usable address, or when it was on last time and --outgauge was not
    /// given; an address given on the command line is for this run only. Unusable addresses are
    /// told on `errors` in one German line.
    TelemetryController(QMenu& extras, QWidget& window, TelemetryOptions options,
                        std::FILE* errors);
    /// Finishes a recording (every step taken is in the file) and tells how many packets were
    /// dropped, if any.
    ~TelemetryController() override;

    /// Sends and records what one simulation step did.
    void takeStep(const StepSample& sample);

    bool sending() const { return sending_; }
    bool recording() const { return recorder_.recording(); }

    /// Starts recording into the file at `path`; false, with the "Fehler" box, when it cannot be
    /// created.
    bool startRecording(const QString& path);
    /// Ends the recording; its thread finishes the file without the frame waiting.
    void stopRecording();

  private:
    void chooseSending(bool on);
    void chooseRecording();
    /// Tells on the error stream why the stream's address cannot be used, and the `outcome`.
    void reportUnusableAddress(const char* outcome);
    void showRecordingItem();
    void showFailure(const QString& message);

    QWidget& window_;
    std::FILE* errors_;
    TelemetryOptions options_;
    /// Where the stream goes in this run: the command line's address, or the remembered one.
    TelemetryAddress address_;
    bool rememberedSending_ = false;

    QAction* sendingItem_ = nullptr;
    QAction* recordingItem_ = nullptr;
    QPointer<QMessageBox> failureBox_;

    /// Made once, at start, for the address in the preferences or on the command line; kept
    /// while the item is switched off. Null when the address could not be used, and why.
    std::unique_ptr<OutGaugeSender> sender_;
    std::string resolveProblem_;
    bool sending_ = false;

    DriveRecorder recorder_;
    RecordingFileChoice fileChoice_;
};

}  // namespace zendrov
