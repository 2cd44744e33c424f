#include "app/telemetry/telemetry_controller.h"

#include <QAbstractButton>
#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>

#include "app/telemetry/outgauge_sender.h"
#include "app/telemetry/recording_file.h"
#include "app/window/failure_box.h"
#include "telemetry/outgauge_packet.h"
#include "telemetry/recording_csv.h"
#include "telemetry/recording_writer.h"

namespace zendrov {
namespace {

constexpr char kStartsWithout[] = "Zendrov startet ohne Telemetrie";
constexpr char kStaysWithout[] = "Zendrov bleibt ohne Telemetrie";

QString defaultRecordingName() {
    return QDateTime::currentDateTime().toString(
        QStringLiteral("'zendrov-fahrt-'yyyy-MM-dd-HH-mm-ss'.csv'"));
}

}  // namespace

TelemetryController::TelemetryController(QMenu& extras, QWidget& window, TelemetryOptions options,
                                         std::FILE* errors)
    : window_(window), errors_(errors), options_(std::move(options)) {
    preferences_ = loadTelemetryPreferences(options_.preferencesPath);

    sendingItem_ = extras.addAction(QStringLiteral("&Telemetrie senden"));
    sendingItem_->setCheckable(true);
    connect(sendingItem_, &QAction::triggered, this, &TelemetryController::chooseSending);
    recordingItem_ = extras.addAction(QStringLiteral("&Fahrt aufzeichnen..."));
    recordingItem_->setCheckable(true);
    connect(recordingItem_, &QAction::triggered, this, &TelemetryController::chooseRecording);

    bool wanted = preferences_.sending;
    if (options_.commandLineAddress) {
        // An address given for this run is used and remembered; a bad one leaves the stream off
        // for this run, and the preferences as they were.
        std::string problem;
        const std::optional<TelemetryAddress> address =
            parseTelemetryAddress(*options_.commandLineAddress, &problem);
        wanted = address.has_value();
        if (address) {
            preferences_.address = *address;
        } else {
            std::fprintf(errors_, "zendrov: --outgauge „%s“: %s; %s\n",
                         options_.commandLineAddress->c_str(), problem.c_str(), kStartsWithout);
        }
    }
    // Resolved once, now, also while the stream stays off: switching it on from the menu later
    // never waits for a name server.
    sender_ = OutGaugeSender::open(preferences_.address, resolveProblem_);
    if (wanted && !sender_) {
        reportUnusableAddress(kStartsWithout);
    }
    sending_ = wanted && sender_ != nullptr;
    if (options_.commandLineAddress && sending_) {
        preferences_.sending = true;
        storeTelemetryPreferences(options_.preferencesPath, preferences_);
    }
    sendingItem_->setChecked(sending_);
}

TelemetryController::~TelemetryController() {
    // No box can be shown any more: a last failure goes to the error stream.
    const auto finish = [this](std::unique_ptr<RecordingWriter>& writer, const QString& path) {
        const std::string reason = writer ? writer->finish() : std::string();
        if (!reason.empty()) {
            std::fprintf(errors_, "zendrov: Aufzeichnung in „%s“: %s\n", qPrintable(path),
                         reason.c_str());
        }
    };
    finish(recorder_, recordingPath_);
    finish(closingRecorder_, closingPath_);
    if (sender_ && sender_->droppedPackets() > 0) {
        std::fprintf(errors_, "zendrov: %llu Telemetrie-Pakete verworfen\n",
                     static_cast<unsigned long long>(sender_->droppedPackets()));
    }
}

void TelemetryController::reportUnusableAddress(const char* outcome) {
    std::fprintf(errors_, "zendrov: Telemetrie an „%s“: %s; %s\n",
                 telemetryAddressText(preferences_.address).c_str(), resolveProblem_.c_str(),
                 outcome);
}

void TelemetryController::takeStep(const StepSample& sample) {
    if (sending_) {
        sender_->send(encodeOutGauge(outGaugeFieldsFor(sample)), errors_);
    }
    if (recorder_) {
        if (recorder_->failed()) {
            const std::string reason = recorder_->finish();
            const QString path = recordingPath_;
            recorder_.reset();
            recordingItem_->setChecked(false);
            reportRecordingFailure(path, reason);
        } else {
            row_.clear();
            appendRecordingRow(row_, sample);
            recorder_->append(row_);
        }
    }
    collectFinishedRecordings();
}

void TelemetryController::chooseSending(bool on) {
    if (on && !sender_) {
        reportUnusableAddress(kStaysWithout);
    }
    sending_ = on && sender_ != nullptr;
    sendingItem_->setChecked(sending_);
    if (preferences_.sending != sending_) {
        preferences_.sending = sending_;
        storeTelemetryPreferences(options_.preferencesPath, preferences_);
    }
}

void TelemetryController::chooseRecording() {
    if (recorder_) {
        stopRecording();
        return;
    }
    recordingItem_->setChecked(false);
    if (fileDialog_) {
        fileDialog_->raise();
        fileDialog_->activateWindow();
        return;
    }
    QString folder = options_.documentsFolder;
    if (folder.isEmpty() || !QDir(folder).exists()) {
        folder = QDir::homePath();
    }
    auto* dialog = new QFileDialog(&window_, QStringLiteral("Fahrt aufzeichnen"),
                                   QDir(folder).filePath(defaultRecordingName()),
                                   QStringLiteral("CSV-Dateien (*.csv);;Alle Dateien (*)"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("csv"));
    // Qt's own dialog (where the desktop offers none) speaks German too, in its main words.
    dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("Suchen in:"));
    dialog->setLabelText(QFileDialog::FileName, QStringLiteral("Dateiname:"));
    dialog->setLabelText(QFileDialog::FileType, QStringLiteral("Dateityp:"));
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Speichern"));
    dialog->setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog's own question about an existing file runs a loop of its own, which would stop
    // the frames; this one asks without.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    connect(dialog, &QFileDialog::fileSelected, this, &TelemetryController::chooseFile);
    fileDialog_ = dialog;
    // Without a loop of its own: the frames go on while the user picks the file.
    dialog->open();
}

void TelemetryController::chooseFile(const QString& path) {
    if (!QFileInfo::exists(path)) {
        startRecording(path);
        return;
    }
    auto* question = new QMessageBox(
        QMessageBox::NoIcon, QStringLiteral("Fahrt aufzeichnen"),
        QStringLiteral("„%1“ gibt es schon. Ersetzen?").arg(QDir::toNativeSeparators(path)),
        QMessageBox::Yes | QMessageBox::No, &window_);
    question->button(QMessageBox::Yes)->setText(QStringLiteral("Ersetzen"));
    question->button(QMessageBox::No)->setText(QStringLiteral("Abbrechen"));
    question->setDefaultButton(QMessageBox::No);
    question->setAttribute(Qt::WA_DeleteOnClose);
    connect(question, &QMessageBox::finished, this, [this, path](int answer) {
        if (answer == QMessageBox::Yes) {
            startRecording(path);
        }
    });
    question->open();
}

bool TelemetryController::startRecording(const QString& path) {
    if (recorder_) {
        stopRecording();
    }
    std::string problem;
    std::unique_ptr<RecordingSink> file = createRecordingFile(path.toStdString(), problem);
    if (!file) {
        reportRecordingFailure(path, problem);
        return false;
    }
    recorder_ = std::make_unique<RecordingWriter>(std::move(file));
    recorder_->append(recordingHeader());
    recordingPath_ = path;
    recordingItem_->setChecked(true);
    return true;
}

void TelemetryController::stopRecording() {
    if (!recorder_) {
        return;
    }
    if (closingRecorder_) {
        // Stopped twice within a fraction of a second: the older one has all but finished.
        const std::string reason = closingRecorder_->finish();
        if (!reason.empty()) {
            reportRecordingFailure(closingPath_, reason);
        }
    }
    recorder_->requestFinish();
    closingRecorder_ = std::move(recorder_);
    closingPath_ = recordingPath_;
    recordingItem_->setChecked(false);
}

void TelemetryController::collectFinishedRecordings() {
    if (!closingRecorder_ || !closingRecorder_->done()) {
        return;
    }
    const std::string reason = closingRecorder_->finish();
    closingRecorder_.reset();
    if (!reason.empty()) {
        reportRecordingFailure(closingPath_, reason);
    }
}

void TelemetryController::reportRecordingFailure(const QString& path, const std::string& reason) {
    showFailureBox(failureBox_, window_,
                   QStringLiteral("Die Aufzeichnung in „%1“ ist beendet.\n%2")
                       .arg(QDir::toNativeSeparators(path), QString::fromStdString(reason)));
}

}  // namespace zendrov
