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
    const TelemetryPreferences preferences = loadTelemetryPreferences();
    address_ = preferences.address;
    rememberedSending_ = preferences.sending;

    sendingItem_ = extras.addAction(QStringLiteral("&Telemetrie senden"));
    sendingItem_->setCheckable(true);
    connect(sendingItem_, &QAction::triggered, this, &TelemetryController::chooseSending);
    recordingItem_ = extras.addAction(kRecordItem);
    connect(recordingItem_, &QAction::triggered, this, &TelemetryController::chooseRecording);

    bool wanted = preferences.sending;
    if (options_.commandLineAddress) {
        // An address given for this run is used for this run only; a bad one leaves the stream
        // off for this run.
        std::string problem;
        const std::optional<TelemetryAddress> address =
            parseTelemetryAddress(*options_.commandLineAddress, &problem);
        wanted = address.has_value();
        if (address) {
            address_ = *address;
        } else {
            std::fprintf(errors_, "zendrov: --outgauge „%s“: %s; %s\n",
                         options_.commandLineAddress->c_str(), problem.c_str(), kStartsWithout);
        }
    }
    // Resolved once, now, also while the stream stays off: switching it on from the menu later
    // never waits for a name server.
    sender_ = OutGaugeSender::open(address_, resolveProblem_);
    if (wanted && !sender_) {
        reportUnusableAddress(kStartsWithout);
    }
    sending_ = wanted && sender_ != nullptr;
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
                 telemetryAddressText(address_).c_str(), resolveProblem_.c_str(), outcome);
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
    // The user's own choice, remembered with the address the stream went to.
    if (options_.preferences && (sending_ || rememberedSending_)) {
        storeTelemetryPreferences(*options_.preferences, {sending_, address_});
        rememberedSending_ = sending_;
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
