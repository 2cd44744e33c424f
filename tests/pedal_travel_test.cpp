/*
 * Tests the conversion of pedal travel, 0 at rest to 1 at full, into a pedal position, and the
 * merging of two input sources. The cases fix a dead zone at both ends. Travel below 0.05, below
 * rest or NaN becomes 0, and travel above 0.95 or past the stop becomes 1. Anything between passes
 * through unchanged. Merging takes each pedal's deeper value from either source.
 */
#include "sim/pedal_travel.h"

#include <gtest/gtest.h>

#include <limits>

#include "drivetrain_rig.h"

namespace zendrov {
namespace {

using testrig::caseName;

struct TravelCase {
    const char* name;
    float travel;
    float expected;
};

class PedalTravel : public ::testing::TestWithParam<TravelCase> {};

TEST_P(PedalTravel, GivesThePosition) {
    // EXPECT_EQ with no tolerance, so travel inside the live band must come back bit for bit.
    EXPECT_EQ(positionFromTravel(GetParam().travel), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pedals, PedalTravel,
    ::testing::Values(TravelCase{"at rest is released", 0.0f, 0.0f},
                      TravelCase{"resting slightly open is released", 0.049f, 0.0f},
                      TravelCase{"5 percent is the first travel that counts", 0.05f, 0.05f},
                      TravelCase{"half is half", 0.5f, 0.5f},
                      TravelCase{"95 percent stays", 0.95f, 0.95f},
                      TravelCase{"just short of the stop is full", 0.951f, 1.0f},
                      TravelCase{"past the stop is full", 1.5f, 1.0f},
                      TravelCase{"below the rest is released", -0.3f, 0.0f},
                      TravelCase{"not a number is released",
                                 std::numeric_limits<float>::quiet_NaN(), 0.0f}),
    caseName<TravelCase>);

TEST(PedalSources, EachPedalTakesTheDeepestSource) {
    // Throttle takes 0.6 from the second source and brake 0.8 from the first, so sources are
    // compared per pedal, not picked whole.
    const PedalPositions combined = deepestOf({0.3f, 0.8f}, {0.6f, 0.0f});
    EXPECT_EQ(combined.throttle, 0.6f);
    EXPECT_EQ(combined.brake, 0.8f);
}

TEST(PedalSources, BothPedalsGetTheDeadZone) {
    // 0.02 lies in the lower dead zone and 0.97 in the upper, so the throttle reads 0 and the
    // brake 1.
    const PedalPositions positions = positionsFromTravel({0.02f, 0.97f});
    EXPECT_EQ(positions.throttle, 0.0f);
    EXPECT_EQ(positions.brake, 1.0f);
}

}  // namespace
}  // namespace zendrov
