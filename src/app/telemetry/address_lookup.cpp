/*
 * Opens the telemetry socket through a Result shared under a mutex. A numeric host is opened
 * inside the constructor, and a name is resolved on a detached thread; finished and takeSender
 * read what either path stored.
 */
#include "app/telemetry/address_lookup.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <thread>
#include <utility>

namespace zendrov {

bool isNumericHost(const std::string& host) {
    // in6_addr is large enough for either family, so one buffer serves both parses.
    in6_addr bytes{};
    return ::inet_pton(AF_INET, host.c_str(), &bytes) == 1 ||
           ::inet_pton(AF_INET6, host.c_str(), &bytes) == 1;
}

AddressLookup::AddressLookup(const TelemetryAddress& address, const SenderOpening& opening)
    : address_(address) {
    const auto finish = [](Result& result, std::unique_ptr<OutGaugeSender> sender,
                           std::string problem) {
        const std::lock_guard lock(result.mutex);
        result.sender = std::move(sender);
        result.problem = std::move(problem);
        result.finished = true;
    };
    // A numeric host needs no resolver, so finished is already true when the constructor returns.
    if (isNumericHost(address.host)) {
        std::string problem;
        std::unique_ptr<OutGaugeSender> sender = opening(address, problem);
        finish(*result_, std::move(sender), std::move(problem));
        return;
    }
    // The thread's copy of result_ keeps Result alive after the lookup is destroyed.
    std::thread([result = result_, address, opening, finish] {
        std::string problem;
        std::unique_ptr<OutGaugeSender> sender = opening(address, problem);
        finish(*result, std::move(sender), std::move(problem));
    }).detach();
}

bool AddressLookup::finished() const {
    const std::lock_guard lock(result_->mutex);
    return result_->finished;
}

std::unique_ptr<OutGaugeSender> AddressLookup::takeSender(std::string& problem) {
    const std::lock_guard lock(result_->mutex);
    problem = result_->problem;
    // The sender is moved out, so a second call returns null while repeating the problem.
    return std::move(result_->sender);
}

}  // namespace zendrov
