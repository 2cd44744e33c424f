#pragma once

// The telemetry's items in the "Extras" menu, "Telemetrie senden" and "Fahrt aufzeichnen...",
// and what they switch: the stream (telemetry_stream.h), the recorder (drive_recorder.h) with its
// file dialog (recording_file_choice.h), and what is remembered of the stream
// (telemetry_preferences.h). It takes one StepSample per simulation step and never makes a frame
// wait. A failure the user must know of is shown in the "Fehler" box; at start, when there is no
// choice of the user's to answer, it goes to standard error.

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdio>
#include <optional>
#include <string>

#include "app/telemetry/address_lookup.h"
#include "app/telemetry/drive_recorder.h"
#include "app/telemetry/recording_file_choice.h"
#include "app/telemetry/telemetry_preferences.h"
#include "app/telemetry/telemetry_stream.h"
#include "telemetry/step_sample.h"
#include "telemetry/telemetry_address.h"

class QAction;
class QMenu;
class QMessageBox;
class QWidget;

namespace zendrov {

class PreferenceWriter;

struct TelemetryOptions {
    /// The value of --outgauge, as typed (empty when it came without one); nullopt without it.
    std::optional<std::string> commandLineAddress;
    /// Writes the stream's choices to the preferences; nothing is remembered without one.
    PreferenceWriter* preferences = nullptr;
    /// Where the recorder's file dialog starts.
    QString documentsFolder;
    /// Opens the stream's socket (the host name looked up on a thread of its own).
    SenderOpening openSender = OutGaugeSender::open;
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

    bool sending() const { return stream_.sending(); }
    /// The stream is on and waits for its host name to be found.
    bool lookingUp() const { return stream_.lookingUp() && stream_.on(); }
    bool recording() const { return recorder_.recording(); }

    /// Starts recording into the file at `path`; false, with the "Fehler" box, when it cannot be
    /// created.
    bool startRecording(const QString& path);
    /// Ends the recording; its thread finishes the file without the frame waiting.
    void stopRecording();

  private:
    enum class Asker { start, menu };

    void chooseSending(bool on);
    void chooseRecording();
    /// Tells what came of the last switch on, once it is known.
    void followStream();
    void showRecordingItem();
    void showFailure(const QString& message);

    QWidget& window_;
    std::FILE* errors_;
    TelemetryOptions options_;
    /// Where the stream goes in this run: the command line's address, or the remembered one.
    TelemetryAddress address_;
    /// What the preferences hold of the stream.
    TelemetryPreferences remembered_;
    Asker asker_ = Asker::start;

    QAction* sendingItem_ = nullptr;
    QAction* recordingItem_ = nullptr;
    QPointer<QMessageBox> failureBox_;

    TelemetryStream stream_;
    DriveRecorder recorder_;
    RecordingFileChoice fileChoice_;
};

}  // namespace zendrov
