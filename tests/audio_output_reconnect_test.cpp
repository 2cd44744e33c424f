/*
 * Tests OutputReconnect, which is asked once per frame whether a lost mixer output has come back.
 * FlakyOutputMixer stands in for the mixer: outputConnected reports a flag, and reopenOutput plays
 * the next scripted attempt, reporting Running for a set number of looks before it succeeds or
 * fails. It logs each attempt's start time from a clock it shares by reference with the fixture.
 * The fixture moves that clock 10 ms per frame and collects the return times and the lines the
 * reconnect logs.
 */
#include "audio/output_reconnect.h"

#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <string>
#include <vector>

namespace zendrov {
namespace {

using namespace std::chrono_literals;
using Clock = OutputReconnect::Clock;

// One reopen attempt as the mixer will run it: how many looks it stays running, then its outcome.
struct Attempt {
    int looksRunning;
    bool succeeds;
};

// A mixer whose output can be lost and whose reopen attempts go as scripted; it writes down when
// each attempt started, in milliseconds of the test clock.
class FlakyOutputMixer final : public SoundMixer {
  public:
    // Only a reference to the fixture's clock is kept, so the clock must be constructed before the
    // mixer and must outlive it.
    explicit FlakyOutputMixer(const Clock::time_point& now) : now_(now) {}

    bool connected = true;
    std::deque<Attempt> script;  ///< an attempt past its end fails at once
    std::vector<long long> attemptStartsMs;
    int looks = 0;

    bool open() override { return true; }
    bool loadSound(int, std::span<const uint8_t>) override { return true; }
    void playSound(int, Playback, Repeat, std::optional<int32_t>) override {}
    void setPlaybackRate(int, int32_t) override {}
    void setVolume(int, int32_t) override {}
    void setMixShare(int, float) override {}
    void stopAndRewind(int) override {}
    void pauseSound(int) override {}
    std::optional<int32_t> mainPosition(int) override { return 0; }
    void setMainPosition(int, int32_t) override {}
    void resumeSound(int, Repeat) override {}

    bool outputConnected() override { return connected; }
    ReopenProgress reopenOutput() override {
        ++looks;
        if (!running_) {
            // An empty script gives Attempt{0, false}, which fails on the same look that starts
            // it.
            running_ = script.empty() ? Attempt{0, false} : script.front();
            if (!script.empty()) {
                script.pop_front();
            }
            attemptStartsMs.push_back((now_ - Clock::time_point{}) / 1ms);
        }
        // The post-decrement means an attempt with looksRunning 3 reports Running on three looks
        // and gives its outcome on the fourth. With 10 ms frames starting at 0, that is Running at
        // 0, 10 and 20 ms and the outcome at 30 ms.
        if (running_->looksRunning-- > 0) {
            return ReopenProgress::Running;
        }
        const bool succeeded = running_->succeeds;
        running_.reset();
        // The flag follows the outcome, so later frames see the output as connected only after a
        // success.
        connected = succeeded;
        return succeeded ? ReopenProgress::Reopened : ReopenProgress::Failed;
    }

  private:
    const Clock::time_point& now_;
    std::optional<Attempt> running_;
};

constexpr auto kFramePeriod = 10ms;

class OutputReconnectTest : public testing::Test {
  protected:
    // Runs `frames` frames, kFramePeriod apart; the milliseconds of those in which the output
    // came back.
    std::vector<long long> runFrames(int frames) {
        std::vector<long long> returns;
        for (int i = 0; i < frames; ++i) {
            // The question is asked before the clock moves, so frame i is seen at i × 10 ms.
            if (reconnect.outputReturned(mixer)) {
                returns.push_back((now - Clock::time_point{}) / 1ms);
            }
            now += kFramePeriod;
        }
        return returns;
    }

    // These members are declared in this order on purpose: mixer binds to now and reconnect's
    // callbacks use now and lines, so both must already exist.
    Clock::time_point now{};
    std::vector<std::string> lines;
    FlakyOutputMixer mixer{now};
    OutputReconnect reconnect{[this] { return now; },
                              [this](std::string_view line) { lines.emplace_back(line); }};
};

TEST_F(OutputReconnectTest, AConnectedOutputIsLeftAlone) {
    EXPECT_TRUE(runFrames(300).empty());
    EXPECT_EQ(mixer.looks, 0);
    EXPECT_TRUE(lines.empty());
}

// --- the output is lost in the first frame; attempts go as scripted ---

struct ReturnCase {
    const char* name;
    std::vector<Attempt> script;
    std::vector<long long> attemptStartsMs;
    long long returnMs;
    // Lets gtest show the case's name instead of its bytes in failure messages.
    friend void PrintTo(const ReturnCase& c, std::ostream* os) { *os << c.name; }
};

class OutputReconnectReturn : public OutputReconnectTest,
                              public testing::WithParamInterface<ReturnCase> {};

TEST_P(OutputReconnectReturn, AttemptsAtMostTwiceASecondUntilOneWorks) {
    mixer.script.assign(GetParam().script.begin(), GetParam().script.end());
    mixer.connected = false;
    // Exactly one return is expected in five seconds, at the scripted time.
    EXPECT_EQ(runFrames(500), std::vector<long long>{GetParam().returnMs});
    EXPECT_EQ(mixer.attemptStartsMs, GetParam().attemptStartsMs);
    EXPECT_TRUE(mixer.connected);
    EXPECT_EQ(lines, (std::vector<std::string>{std::string(OutputReconnect::kLostLine),
                                               std::string(OutputReconnect::kBackLine)}));
}

// The half-second wait counts from each attempt's start. A failure at 1200 ms after a 120-look run
// is retried on the next frame, 1210. A run that fails at 600 ms is retried at 610, and the next
// retry must wait until 1110.
INSTANTIATE_TEST_SUITE_P(
    OutputReconnect, OutputReconnectReturn,
    testing::Values(ReturnCase{"FirstAttemptInTheFrameOfTheLoss", {{0, true}}, {0}, 0},
                    ReturnCase{"FailuresAreRetriedEveryHalfSecond",
                               {{0, false}, {0, false}, {0, false}, {0, true}},
                               {0, 500, 1000, 1500},
                               1500},
                    ReturnCase{
                        "AnAttemptThatRunsIsWaitedForAndNotStartedAgain", {{3, true}}, {0}, 30},
                    ReturnCase{"ASlowFailureIsFollowedAtOnceWhenHalfASecondHasPassed",
                               {{120, false}, {0, true}},
                               {0, 1210},
                               1210},
                    ReturnCase{"AQuickFailureAfterASlowOneStillWaitsItsHalfSecond",
                               {{60, false}, {0, false}, {0, true}},
                               {0, 610, 1110},
                               1110}),
    [](const testing::TestParamInfo<ReturnCase>& info) { return info.param.name; });

TEST_F(OutputReconnectTest, TheFrameAfterTheReturnIsAnOrdinaryOne) {
    mixer.connected = false;
    mixer.script = {{0, true}};
    EXPECT_EQ(runFrames(1), std::vector<long long>{0});
    EXPECT_TRUE(runFrames(100).empty());
    // The single look is the one made in the frame of the loss; a connected output is never
    // reopened.
    EXPECT_EQ(mixer.looks, 1);
}

TEST_F(OutputReconnectTest, AnOutputLostForGoodIsTriedTwiceASecondWithOneLine) {
    mixer.connected = false;
    // With no script every attempt fails at once. Attempts start at 0, 500, …, 9500 ms, which is
    // 20 in all, and the loss is logged only once.
    EXPECT_TRUE(runFrames(1000).empty());  // ten seconds
    EXPECT_EQ(mixer.attemptStartsMs.size(), 20u);
    EXPECT_EQ(lines, std::vector<std::string>{std::string(OutputReconnect::kLostLine)});
}

TEST_F(OutputReconnectTest, ALossSoonAfterAReturnWaitsForTheHalfSecond) {
    mixer.connected = false;
    mixer.script = {{0, true}, {0, true}};
    // The frames cover 0 to 190 ms, so the second loss is seen at 200 ms. The next attempt then
    // waits until 500 ms, half a second after the attempt that started at 0.
    runFrames(20);  // back at 0 ms
    mixer.connected = false;
    EXPECT_EQ(runFrames(100), std::vector<long long>{500});
    EXPECT_EQ(mixer.attemptStartsMs, (std::vector<long long>{0, 500}));
    // The four lines are lost, back, lost, back.
    EXPECT_EQ(lines.size(), 4u);
}

}  // namespace
}  // namespace zendrov
