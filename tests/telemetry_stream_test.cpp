#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/telemetry/telemetry_stream.h"
#include "loopback_receiver.h"

namespace zendrov {
namespace {

// Numbers open at once; the one name resolves to `target` once let go, on the lookup's thread.
struct HeldName {
    std::mutex mutex;
    std::condition_variable changed;
    bool letGo = false;
    bool done = false;
    TelemetryAddress target;
};

SenderOpening openingWith(const std::shared_ptr<HeldName>& held) {
    return [held](const TelemetryAddress& address, std::string& problem) {
        if (address.host != "empfaenger.example") {
            return OutGaugeSender::open(address, problem);
        }
        std::unique_lock lock(held->mutex);
        held->changed.wait_for(lock, std::chrono::minutes(1), [&held] { return held->letGo; });
        std::unique_ptr<OutGaugeSender> sender = OutGaugeSender::open(held->target, problem);
        held->done = true;
        held->changed.notify_all();
        return sender;
    };
}

// Switched to another address, the stream sends nothing until that one is found: never to the
// address it went to before.
TEST(TelemetryStream, SendsNothingToTheOldAddressWhileTheNewOneIsLookedUp) {
    LoopbackReceiver before;
    LoopbackReceiver after;
    auto held = std::make_shared<HeldName>();
    held->target = after.telemetryAddress();
    TelemetryStream stream(openingWith(held));
    StepSample sample;

    stream.switchOn(before.telemetryAddress());
    EXPECT_EQ(stream.takeOutcome(), std::optional<std::string>(""));
    stream.send(sample, nullptr);
    EXPECT_EQ(before.take().size(), 1u);

    stream.switchOn({"empfaenger.example", 4444});
    EXPECT_FALSE(stream.sending());
    stream.send(sample, nullptr);
    EXPECT_EQ(before.take().size(), 0u);
    EXPECT_EQ(stream.takeOutcome(), std::nullopt);

    {
        std::unique_lock lock(held->mutex);
        held->letGo = true;
        held->changed.notify_all();
        held->changed.wait_for(lock, std::chrono::minutes(1), [&held] { return held->done; });
    }
    // The thread hands its result over just after it has let go of the lock.
    std::optional<std::string> outcome;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!(outcome = stream.takeOutcome()) && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(outcome, std::optional<std::string>(""));
    stream.send(sample, nullptr);
    EXPECT_EQ(after.take().size(), 1u);
    EXPECT_EQ(before.take().size(), 0u);
}

}  // namespace
}  // namespace zendrov
