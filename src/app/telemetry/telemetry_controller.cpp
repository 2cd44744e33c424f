#include "app/telemetry/telemetry_controller.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMessageBox>

#include <utility>

#include "app/telemetry/telemetry_preferences.h"
#include "app/window/failure_box.h"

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
      stream_(options_.openSender),
      recorder_([this](const QString& path, const std::string& reason) {
          showRecordingItem();
          showFailure(QStringLiteral("Die Aufzeichnung in „%1“ ist beendet.\n%2")
                          .arg(QDir::toNativeSeparators(path), QString::fromStdString(reason)));
      }),
      fileChoice_(window, options_.documentsFolder,
                  [this](const QString& path) { startRecording(path); }) {
    const TelemetryPreferences preferences = loadTelemetryPreferences();
    address_ = preferences.address;
    remembered_ = preferences;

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
    // Only a stream that is on looks its address up, and never on this thread: a name server
    // that does not answer must not hold up the first frame.
    if (wanted) {
        stream_.switchOn(address_);
        followStream();
    }
    sendingItem_->setChecked(stream_.on());
}

TelemetryController::~TelemetryController() {
    // No box can be shown any more: a last failure goes to the error stream.
    recorder_.finishAll(errors_);
    if (stream_.droppedPackets() > 0) {
        std::fprintf(errors_, "zendrov: %llu Telemetrie-Pakete verworfen\n",
                     static_cast<unsigned long long>(stream_.droppedPackets()));
    }
}

void TelemetryController::takeStep(const StepSample& sample) {
    // Before the packet, so that the first step after the lookup sends.
    followStream();
    stream_.send(sample, errors_);
    recorder_.take(sample);
}

void TelemetryController::followStream() {
    const std::optional<std::string> outcome = stream_.takeOutcome();
    if (!outcome) {
        return;
    }
    sendingItem_->setChecked(stream_.on());
    if (outcome->empty()) {
        if (asker_ == Asker::menu && options_.preferences) {
            remembered_ = {true, address_};
            storeTelemetryPreferences(*options_.preferences, remembered_);
        }
        return;
    }
    const std::string address = telemetryAddressText(address_);
    std::fprintf(errors_, "zendrov: Telemetrie an „%s“: %s; %s\n", address.c_str(),
                 outcome->c_str(), asker_ == Asker::menu ? kStaysWithout : kStartsWithout);
    if (asker_ == Asker::menu) {
        showFailure(QStringLiteral("Telemetrie an „%1“ ist nicht möglich: %2.")
                        .arg(QString::fromStdString(address), QString::fromStdString(*outcome)));
    }
}

void TelemetryController::chooseSending(bool on) {
    asker_ = Asker::menu;
    if (on) {
        stream_.switchOn(address_);
        followStream();
    } else {
        stream_.switchOff();
        // Off, with the address remembered as it was: an address given for this run stays
        // unremembered.
        if (remembered_.sending && options_.preferences) {
            remembered_.sending = false;
            storeTelemetryPreferences(*options_.preferences, remembered_);
        }
    }
    sendingItem_->setChecked(stream_.on());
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
