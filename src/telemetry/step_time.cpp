#include "telemetry/step_time.h"

namespace zendrov {
namespace {

constexpr int64_t kStepsPerSecond = 60;
constexpr uint64_t kMsPerSecond = 1000;
constexpr uint64_t kWrap = uint64_t{1} << 32;

}  // namespace

uint32_t stepTimeMs(uint32_t firstTimeMs, int64_t firstStep, int64_t step) {
    if (step <= firstStep) {
        return firstTimeMs;
    }
    // In unsigned 64 bits: the distance of the two extremes of int64_t still fits.
    const uint64_t elapsed = static_cast<uint64_t>(step) - static_cast<uint64_t>(firstStep);
    const uint64_t seconds = elapsed / kStepsPerSecond;
    const uint64_t rest = elapsed % kStepsPerSecond;
    // Nearest millisecond of rest / 60 s: rest * 1000 is never 30 more than a multiple of 60,
    // so adding half a step and dividing rounds without a tie to break.
    const uint64_t restMs = (rest * kMsPerSecond + kStepsPerSecond / 2) / kStepsPerSecond;
    // Whole seconds only modulo the wrap, so that their milliseconds cannot overflow.
    const uint64_t ms = (seconds % kWrap) * kMsPerSecond + restMs + firstTimeMs;
    return static_cast<uint32_t>(ms % kWrap);
}

}  // namespace zendrov
