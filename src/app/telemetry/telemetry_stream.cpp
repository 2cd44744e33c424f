/*
 * Keeps whether the stream is on, a pending lookup and the current sender. collectLookup moves a
 * finished lookup's sender in and is run by switchOn and takeOutcome. outcome_ holds one report
 * until takeOutcome hands it out.
 */
#include "app/telemetry/telemetry_stream.h"

#include <utility>

#include "telemetry/outgauge_packet.h"

namespace zendrov {

TelemetryStream::TelemetryStream(SenderOpening open) : open_(std::move(open)) {}

void TelemetryStream::switchOn(const TelemetryAddress& address) {
    on_ = true;
    // The same address is already being looked up: no new lookup starts, and a lookup that has
    // already finished is collected now.
    if (lookup_ && lookup_->address() == address) {
        collectLookup();
        return;
    }
    // The socket of the same address is reused; an empty outcome reports success at once, and a
    // lookup still running for another address is dropped.
    if (sender_ && sender_->address() == address) {
        lookup_.reset();
        outcome_ = std::string();
        return;
    }
    lookup_ = std::make_unique<AddressLookup>(address, open_);
    collectLookup();
}

void TelemetryStream::switchOff() {
    on_ = false;
    outcome_.reset();
}

std::optional<std::string> TelemetryStream::takeOutcome() {
    collectLookup();
    return std::exchange(outcome_, std::nullopt);
}

void TelemetryStream::collectLookup() {
    if (!lookup_ || !lookup_->finished()) {
        return;
    }
    std::string problem;
    std::unique_ptr<OutGaugeSender> sender = lookup_->takeSender(problem);
    lookup_.reset();
    if (!sender) {
        // While the stream is off a failure sets no outcome, so a lookup that fails after
        // switchOff stays silent.
        if (on_) {
            outcome_ =
                problem.empty() ? std::string("die Adresse ist nicht zu verwenden") : problem;
        }
        on_ = false;
        return;
    }
    if (sender_) {
        // The old socket's drops go into droppedBefore_ before it is replaced, so droppedPackets()
        // counts across every address used.
        droppedBefore_ += sender_->droppedPackets();
    }
    sender_ = std::move(sender);
    if (on_) {
        outcome_ = std::string();
    }
}

void TelemetryStream::send(const StepSample& sample, std::FILE* errors) {
    if (sending()) {
        sender_->send(encodeOutGauge(outGaugeFieldsFor(sample)), errors);
    }
}

uint64_t TelemetryStream::droppedPackets() const {
    return droppedBefore_ + (sender_ ? sender_->droppedPackets() : 0);
}

}  // namespace zendrov
