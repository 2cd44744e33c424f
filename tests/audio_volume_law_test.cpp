/*
 * Checks the volume law in two parts: the parameterised table pairs each volume percent with the
 * attenuation, in hundredths of a decibel, that volumeAttenuation must return, including values
 * outside 0 to 100 that clamp to silence or full level. The gain tests then check that
 * attenuationGain turns silence into exactly zero, zero attenuation into unity, and a volume's
 * attenuation back into an amplitude proportional to the percent.
 */
#include "audio/volume_law.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace zendrov {
namespace {

// One row of the table; PrintTo makes gtest show the row's name instead of dumping its bytes when
// a case fails.
struct Case {
    const char* name;
    int32_t volumePercent;
    int32_t attenuation;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class VolumeLaw : public testing::TestWithParam<Case> {};

// The table follows 20·log10(percent/100) floored to whole hundredths: 50 gives −6.0206 dB,
// −602.06, floored to −603; 1 gives exactly −4000; anything at or below zero gives the silent
// −10000.
TEST_P(VolumeLaw, GivesTheAttenuationInHundredthsOfADecibel) {
    EXPECT_EQ(volumeAttenuation(GetParam().volumePercent), GetParam().attenuation);
}

// The values the settings dialog produces, the ends of the range, and what the file may hold
// beyond it.
INSTANTIATE_TEST_SUITE_P(VolumeLaw, VolumeLaw,
                         testing::Values(Case{"ZeroIsSilence", 0, -10000}, Case{"Ten", 10, -2000},
                                         Case{"Twenty", 20, -1398}, Case{"Thirty", 30, -1046},
                                         Case{"Forty", 40, -796}, Case{"Fifty", 50, -603},
                                         Case{"Sixty", 60, -444}, Case{"Seventy", 70, -310},
                                         Case{"Eighty", 80, -194}, Case{"Ninety", 90, -92},
                                         Case{"HundredIsFullLevel", 100, 0},
                                         Case{"OneIsMinusFortyDecibels", 1, -4000},
                                         Case{"NinetyNineFloorsMinusPointZeroNineDecibels", 99, -9},
                                         Case{"AboveHundredPlaysAtFullLevel", 150, 0},
                                         Case{"NegativeIsSilent", -20, -10000},
                                         Case{"LargestIntegerPlaysAtFullLevel", INT32_MAX, 0},
                                         Case{"SmallestIntegerIsSilent", INT32_MIN, -10000}),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// Compared with EXPECT_EQ on a float, so silence must come out as exact zero, not as a very small
// gain.
TEST(AttenuationGain, SilenceIsExactlyZero) {
    EXPECT_EQ(attenuationGain(kSilentAttenuation), 0.0f);
}

TEST(AttenuationGain, FullLevelIsUnity) {
    EXPECT_EQ(attenuationGain(0), 1.0f);
}

TEST(AttenuationGain, VolumeScalesTheAmplitudeLinearly) {
    // The tolerance scales with the expected gain, so at 50 the gain may stray by 0.0006 and at 10
    // by 0.00012.
    for (const int32_t volume : {10, 20, 50, 70, 90}) {
        // Flooring to whole hundredths of a decibel costs at most 0.01 dB, about 0.12 percent.
        EXPECT_NEAR(attenuationGain(volumeAttenuation(volume)), volume / 100.0,
                    volume * 0.0012 / 100.0)
            << volume;
    }
}

}  // namespace
}  // namespace zendrov
