// The fade-out tail: the samples that follow the stop, faded to silence, from either sample format.

#include "audio/fade_out_tail.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace zendrov {
namespace {

// Four frames of 8-bit mono: 16-bit values 0x1000, 0x2000, -0x1000, -0x2000.
const std::vector<uint8_t> kEightBit = {0x90, 0xA0, 0x70, 0x60};
// Three frames of 16-bit stereo: left 1000, 2000, 3000; right -1000, -2000, -3000.
const std::vector<uint8_t> kStereo = {0xE8, 0x03, 0x18, 0xFC, 0xD0, 0x07,
                                      0x30, 0xF8, 0xB8, 0x0B, 0x48, 0xF4};

struct TailCase {
    const char* name;
    WavFormat format;
    const std::vector<uint8_t>* samples;
    int64_t startFrame;
    int32_t frames;
    bool loops;
    std::vector<int16_t> expected;
    friend void PrintTo(const TailCase& c, std::ostream* os) { *os << c.name; }
};

class FadeOutTail : public testing::TestWithParam<TailCase> {};

TEST_P(FadeOutTail, FollowsThePlaybackAndFadesToSilence) {
    const TailCase& c = GetParam();
    EXPECT_EQ(fadeOutTail({c.format, *c.samples}, c.startFrame, c.frames, c.loops), c.expected);
}

// Two frames fade by 1 and 0.5; four by 1, 0.854, 0.5 and 0.146.
INSTANTIATE_TEST_SUITE_P(
    AudioFadeOut, FadeOutTail,
    testing::Values(
        TailCase{"EightBitSamplesAroundTheLoopEnd",
                 {1, 8, 22050},
                 &kEightBit,
                 2,
                 4,
                 true,
                 {-4096, -6992, 2048, 1200}},
        TailCase{
            "StereoOnceEndsInSilence", {2, 16, 22050}, &kStereo, 2, 2, false, {3000, -3000, 0, 0}},
        TailCase{"NoFramesGiveNothing", {1, 8, 22050}, &kEightBit, 0, 0, true, {}},
        TailCase{"StartPastTheEndGivesNothing", {1, 8, 22050}, &kEightBit, 4, 2, true, {}},
        TailCase{"NegativeStartGivesNothing", {1, 8, 22050}, &kEightBit, -1, 2, true, {}}),
    [](const testing::TestParamInfo<TailCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zendrov
