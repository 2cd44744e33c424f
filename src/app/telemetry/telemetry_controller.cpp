#include "app/telemetry/telemetry_controller.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMessageBox>

#include <utility>

#include "app/telemetry/outgauge_sender.h"
#include "app/window/failure_box.h"
#include "telemetry/outgauge_packet.h"

namespace zendrov {
namespace {

constexpr char kStartsWithout[] = "Zendrov startet ohne Telemetrie";
constexpr char kStaysWithout[] = "Zendrov bleibt ohne Telemetrie";

const QString kRecordItem = QStringLiteral("&Fahrt aufzeichnen...");
const QString kStopItem = QStringLiteral("Au&fzeichnung beenden");

}  // namespace

TelemetryController::TelemetryController(QMenu& extras, QWidget& window, TelemetryOptions options,
                                         std::FILE* errors)
    : window_(window),
      errors_(errors),
      options_(std::move(options)),
      recorder_([this](const QString& path, const std::string& reason) {
          showRecordingItem();
          showFailure(QStringLiteral("Die Aufzeichnung in „%1“ ist beendet.\n%2")
                          .arg(QDir::toNativeSeparators(path), QString::fromStdString(reason)));
      }),
      fileChoice_(window, options_.documentsFolder,
                  [this](const QString& path) { startRecording(path); }) {
    preferences_ = loadTelemetryPreferences(options_.preferencesPath);

    sendingItem_ = extras.addAction(QStringLiteral("&Telemetrie senden"));
    sendingItem_->setCheckable(true);
    connect(sendingItem_, &QAction::triggered, this, &TelemetryController::chooseSending);
    recordingItem_ = extras.addAction(kRecordItem);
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
    recorder_.finishAll(errors_);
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
    recorder_.take(sample);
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
    if (recorder_.recording()) {
        stopRecording();
    } else {
        fileChoice_.open();
    }
}

bool TelemetryController::startRecording(const QString& path) {
    const bool started = recorder_.start(path);
    showRecordingItem();
    return started;
}

void TelemetryController::stopRecording() {
    recorder_.stop();
    showRecordingItem();
}

void TelemetryController::showRecordingItem() {
    recordingItem_->setText(recorder_.recording() ? kStopItem : kRecordItem);
}

void TelemetryController::showFailure(const QString& message) {
    showFailureBox(failureBox_, window_, message);
}

}  // namespace zendrov
