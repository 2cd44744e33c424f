#include "app/step_scheduler.h"

#include <algorithm>
#include <cmath>

#include "app/frame_pacer.h"

namespace zendrov {
namespace {

constexpr double kOneStepPerFrameToleranceHz = 1.0;
constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;
// Longer than any stall that is not dropped anyway, short enough that the product below cannot
// overflow.
constexpr int64_t kLongestCountedGapNs = 3600 * kNanosecondsPerSecond;

}  // namespace

void StepScheduler::setRefreshRate(double hz) {
    const double rate = usableRefreshRate(hz);
    const bool oneStep = std::abs(rate - double(kStepsPerSecond)) <= kOneStepPerFrameToleranceHz;
    if (oneStep != oneStepPerFrame_) {
        // Counting starts afresh at the first frame of the new display.
        counting_ = false;
    }
    oneStepPerFrame_ = oneStep;
}

int StepScheduler::stepsForFrame(Clock::time_point presentTime) {
    if (oneStepPerFrame_) {
        return 1;
    }
    if (!counting_) {
        counting_ = true;
        origin_ = presentTime;
        stepsSinceOrigin_ = 1;
        return 1;
    }
    const int64_t elapsedNs = std::clamp<int64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(presentTime - origin_).count(), 0,
        kLongestCountedGapNs);
    // Steps due by this present, the one at the origin included; to the nearest step, so that a
    // refresh period rounded to whole nanoseconds still gives a 30 Hz display exactly 2 a frame.
    const int64_t due =
        (elapsedNs * kStepsPerSecond + kNanosecondsPerSecond / 2) / kNanosecondsPerSecond + 1;
    const int64_t steps = std::max<int64_t>(due - stepsSinceOrigin_, 0);
    if (steps > kMostStepsPerFrame) {
        origin_ = presentTime;
        stepsSinceOrigin_ = 1;
        return 1;
    }
    stepsSinceOrigin_ += steps;
    while (stepsSinceOrigin_ > kStepsPerSecond) {
        origin_ += std::chrono::seconds(1);
        stepsSinceOrigin_ -= kStepsPerSecond;
    }
    return static_cast<int>(steps);
}

}  // namespace zendrov
