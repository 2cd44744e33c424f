/*
 * Tests KeyboardInput's release query: pollKeyboard reads a snapshot from the device each frame
 * and returns false when the read fails, and keyReleased reports once when a press that an earlier
 * query saw comes up. A table of scripted frames, each paired with the answer expected, drives the
 * first test. A small hand-written device then checks that keys the device names through
 * takeKeysUpWithoutRelease lose their latch without a report.
 */
#include "sim/keyboard_input.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <utility>
#include <vector>

#include "drivetrain_rig.h"

namespace zendrov {
namespace {

using testrig::caseName;
using testrig::KeyFrame;
using testrig::keysDown;
using testrig::kUnreadable;
using testrig::ScriptedKeyboardDevice;

/// What a frame asks of the Up arrow's release query, and what it must answer.
enum class Query { NotAsked, ReportsNothing, ReportsRelease };

struct ReleaseQueryCase {
    const char* name;
    std::vector<KeyFrame> frames;
    std::vector<Query> queries;  ///< one per frame; unreadable frames are never asked
    friend void PrintTo(const ReleaseQueryCase& c, std::ostream* os) { *os << c.name; }
};

class ReleaseQuery : public ::testing::TestWithParam<ReleaseQueryCase> {};

TEST_P(ReleaseQuery, ReportsEachSeenPressOnceOnRelease) {
    const ReleaseQueryCase& c = GetParam();
    // Frames and expected answers pair up one to one; a size mismatch stops the case before any
    // poll.
    ASSERT_EQ(c.frames.size(), c.queries.size());
    ScriptedKeyboardDevice device(c.frames);
    KeyboardInput keyboard{.device = &device};
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "frame " << i + 1);
        // pollKeyboard must fail exactly on kUnreadable frames and succeed on every scripted
        // snapshot.
        ASSERT_EQ(pollKeyboard(keyboard), c.frames[i].has_value());
        if (c.queries[i] != Query::NotAsked) {
            // The query itself latches a held key: in "a press seen by no query", the frame
            // holding Up is skipped, so the following release reports nothing.
            EXPECT_EQ(keyReleased(keyboard, KeyCode::Up), c.queries[i] == Query::ReportsRelease);
        }
    }
}

const KeyFrame kUp = keysDown({KeyCode::Up});
const KeyFrame kOther = keysDown({KeyCode::Down, KeyCode::W});
// A readable frame with no key held, unlike kUnreadable, whose read fails.
const KeyFrame kNone = KeySnapshot{};
constexpr Query kNo = Query::ReportsNothing;
constexpr Query kYes = Query::ReportsRelease;
constexpr Query kSkip = Query::NotAsked;

INSTANTIATE_TEST_SUITE_P(
    KeyboardInput, ReleaseQuery,
    ::testing::Values(
        ReleaseQueryCase{"a key never pressed never reports", {kNone, kNone}, {kNo, kNo}},
        ReleaseQueryCase{"a release reports once", {kUp, kNone, kNone}, {kNo, kYes, kNo}},
        ReleaseQueryCase{"a long hold reports only on its release",
                         {kUp, kUp, kUp, kNone},
                         {kNo, kNo, kNo, kYes}},
        ReleaseQueryCase{"other keys leave the latch alone", {kUp, kOther}, {kNo, kYes}},
        ReleaseQueryCase{"a release while unreadable reports in the next readable frame",
                         {kUp, kUnreadable, kUnreadable, kNone},
                         {kNo, kSkip, kSkip, kYes}},
        ReleaseQueryCase{"a press and release between two snapshots is never reported",
                         {kNone, kUnreadable, kNone},
                         {kNo, kSkip, kNo}},
        ReleaseQueryCase{
            "a press seen by no query is never reported", {kNone, kUp, kNone}, {kNo, kSkip, kNo}},
        ReleaseQueryCase{"pressing again after a release reports again",
                         {kUp, kNone, kUp, kNone},
                         {kNo, kYes, kNo, kYes}}),
    caseName<ReleaseQueryCase>);

/// Reads `held` every frame and names `upWithoutRelease` once, after the next successful read.
class UnpluggingDevice final : public KeyboardDevice {
  public:
    bool read(KeySnapshot& snapshot) override {
        snapshot = held;
        return true;
    }
    // std::exchange hands over the named keys and empties the member, so each key is named for one
    // poll only.
    KeySnapshot takeKeysUpWithoutRelease() override { return std::exchange(upWithoutRelease, {}); }

    KeySnapshot held;
    KeySnapshot upWithoutRelease;
};

TEST(KeyboardInputUnplugging, AKeyThatWentAwayWithItsDeviceReportsNoRelease) {
    UnpluggingDevice device;
    KeyboardInput keyboard{.device = &device};
    device.held = keysDown({KeyCode::Up, KeyCode::E});
    ASSERT_TRUE(pollKeyboard(keyboard));
    EXPECT_FALSE(keyReleased(keyboard, KeyCode::Up));
    EXPECT_FALSE(keyReleased(keyboard, KeyCode::E));

    // Both come up; only Up went away with an unplugged device, E was let go.
    device.held = KeySnapshot{};
    // Only Up is named as gone with its device; E simply disappears from the snapshot.
    device.upWithoutRelease = keysDown({KeyCode::Up});
    ASSERT_TRUE(pollKeyboard(keyboard));
    // Up's latch is dropped without a report, while E, released normally, still reports once.
    EXPECT_FALSE(keyReleased(keyboard, KeyCode::Up));
    EXPECT_TRUE(keyReleased(keyboard, KeyCode::E));

    // The next press of Up is an ordinary one again.
    device.held = keysDown({KeyCode::Up});
    ASSERT_TRUE(pollKeyboard(keyboard));
    // The press is latched by this query, so the release two polls later reports.
    EXPECT_FALSE(keyReleased(keyboard, KeyCode::Up));
    device.held = KeySnapshot{};
    ASSERT_TRUE(pollKeyboard(keyboard));
    EXPECT_TRUE(keyReleased(keyboard, KeyCode::Up));
}

}  // namespace
}  // namespace zendrov
