/*
 * Tests stepTimeMs, which gives the time in milliseconds of a step counted at sixty steps a second
 * from a known first step, rounded to the nearest millisecond and kept modulo 2^32. Each case is
 * one named row of inputs and the expected result, run through one parameterised test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>

#include "telemetry/step_time.h"

namespace zendrov {
namespace {

// One row of the table: the first step's time and number, the step asked about, and the time it
// should get.
struct StepTimeCase {
    const char* name;
    uint32_t firstTimeMs;
    int64_t firstStep;
    int64_t step;
    uint32_t expectedMs;
};

// Lets GoogleTest print a failing parameter by its name rather than as raw bytes.
std::ostream& operator<<(std::ostream& out, const StepTimeCase& c) {
    return out << c.name;
}

class StepTime : public testing::TestWithParam<StepTimeCase> {};

TEST_P(StepTime, IsTheFirstStepsTimePlusSixtyStepsASecond) {
    const StepTimeCase& c = GetParam();
    EXPECT_EQ(stepTimeMs(c.firstTimeMs, c.firstStep, c.step), c.expectedMs);
}

// From kMin to kMax is 2^64 - 1 steps, a difference that no int64_t can hold, so this case checks
// a span beyond signed subtraction.
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// Each case's name becomes its test name, so the names stay unique and use only letters and
// digits. For example, AnHourOfSteps: 216000 steps / 60 = 3600 s = 3600000 ms.
INSTANTIATE_TEST_SUITE_P(
    Telemetry, StepTime,
    testing::Values(StepTimeCase{"TheFirstStepItself", 4321, 7, 7, 4321},
                    // 16.67 ms rounds up, 33.33 ms down, 50 ms is exact.
                    StepTimeCase{"OneStepLaterIs17msLater", 4321, 7, 8, 4338},
                    StepTimeCase{"TwoStepsLaterAre33msLater", 4321, 7, 9, 4354},
                    StepTimeCase{"ThreeStepsLaterAre50msLater", 4321, 7, 10, 4371},
                    StepTimeCase{"SixtyStepsAreOneSecond", 4321, 7, 67, 5321},
                    StepTimeCase{"SixtyOneStepsAreOneSecondAnd17ms", 4321, 7, 68, 5338},
                    StepTimeCase{"AnHourOfSteps", 0, 1, 1 + 216000, 3600000},
                    StepTimeCase{"AStepBeforeTheFirstHasTheFirstsTime", 4321, 7, 3, 4321},
                    // 16 ms before the wrap, a second later: 1000 - 16.
                    StepTimeCase{"WrapsAfter2To32ms", 0xFFFFFFF0u, 0, 60, 984},
                    // 2^40 steps: 18325193796 s and 16 steps (266.67 ms, so 267), modulo 2^32 ms.
                    StepTimeCase{"TwoToTheFortyStepsWrapWithoutOverflow", 0, 0, int64_t{1} << 40,
                                 2863311531u},
                    // 2^64 - 1 steps: 307445734561825860 s and 15 steps (250 ms), modulo 2^32 ms.
                    StepTimeCase{"TheWholeRangeOfStepNumbers", 0, kMin, kMax, 2863311514u}),
    [](const testing::TestParamInfo<StepTimeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zendrov
