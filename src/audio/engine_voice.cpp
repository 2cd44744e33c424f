#include "audio/engine_voice.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sim/number_conversion.h"

namespace zendrov {
namespace {

constexpr double kQuarterTurn = 1.5707963267948966;  // pi / 2

constexpr int32_t kFiringsTimesRpmInFrames = 10 * kVoiceSampleRate;
constexpr bool everyLoopHoldsWholeCycles() {
    for (const int32_t rpm : kVoiceRpms) {
        const int32_t firing = kFiringsTimesRpmInFrames / rpm;
        if (firing * rpm != kFiringsTimesRpmInFrames || kVoiceLoopFrames % (12 * firing) != 0) {
            return false;
        }
    }
    return true;
}
static_assert(everyLoopHoldsWholeCycles(), "a firing is a whole number of samples");

bool isSpeed(int speed) {
    return speed >= 0 && speed < kVoiceSpeedCount;
}

float limitedShare(float share) {
    return std::isnan(share) ? 0.0f : std::clamp(share, 0.0f, 1.0f);
}

// How loud the loop of each speed sounds at `rpm`: one loop alone outside the recorded range or
// exactly at a recorded speed, else the two around it with equal power.
std::array<double, kVoiceSpeedCount> speedGains(int32_t rpm) {
    std::array<double, kVoiceSpeedCount> gains{};
    if (rpm <= kVoiceRpms.front()) {
        gains.front() = 1.0;
        return gains;
    }
    if (rpm >= kVoiceRpms.back()) {
        gains.back() = 1.0;
        return gains;
    }
    std::size_t upper = 1;
    while (kVoiceRpms[upper] < rpm) {
        ++upper;
    }
    const double low = kVoiceRpms[upper - 1];
    const double high = kVoiceRpms[upper];
    const double position = std::log(rpm / low) / std::log(high / low);
    gains[upper - 1] = std::cos(kQuarterTurn * position);
    gains[upper] = std::sin(kQuarterTurn * position);
    return gains;
}

}  // namespace

VoiceGains voiceGains(int32_t rpm, float loadShare) {
    const double load = limitedShare(loadShare);
    const double onLoad = std::sin(kQuarterTurn * load);
    const double overrun = std::cos(kQuarterTurn * load);
    const std::array<double, kVoiceSpeedCount> bySpeed = speedGains(rpm);
    VoiceGains gains{};
    for (std::size_t i = 0; i < kVoiceLayers.size(); ++i) {
        const VoiceLayer& layer = kVoiceLayers[i];
        const double gain =
            bySpeed[static_cast<std::size_t>(layer.speed)] * (layer.onLoad ? onLoad : overrun);
        // Below a millionth the product is rounding left over from sin and cos of a quarter turn.
        gains[i] = gain < 1e-6 ? 0.0f : toSingle(gain);
    }
    return gains;
}

int32_t voiceFiringFrames(int speed) {
    return isSpeed(speed) ? kFiringsTimesRpmInFrames / kVoiceRpms[static_cast<std::size_t>(speed)]
                          : 0;
}

int32_t alignedVoicePosition(int fromSpeed, int32_t fromPosition, int toSpeed, int32_t toPosition) {
    if (!isSpeed(fromSpeed) || !isSpeed(toSpeed)) {
        return toPosition;
    }
    const int64_t fromFiring = voiceFiringFrames(fromSpeed);
    const int64_t toFiring = voiceFiringFrames(toSpeed);
    // The point of its firing the playing loop is at, in [0, 1).
    const double phase =
        static_cast<double>(((fromPosition % fromFiring) + fromFiring) % fromFiring) /
        static_cast<double>(fromFiring);
    // Moved by at most half a firing to the same point of the other loop's firing.
    const int64_t current = ((toPosition % toFiring) + toFiring) % toFiring;
    int64_t shift = roundToInt32(phase * static_cast<double>(toFiring)) - current;
    if (2 * shift > toFiring) {
        shift -= toFiring;
    } else if (2 * shift < -toFiring) {
        shift += toFiring;
    }
    const int64_t aligned = (int64_t{toPosition} + shift) % kVoiceLoopFrames;
    return static_cast<int32_t>(aligned < 0 ? aligned + kVoiceLoopFrames : aligned);
}

int32_t voiceRateHz(int speed, int32_t rpm) {
    if (!isSpeed(speed)) {
        return std::numeric_limits<int32_t>::min();
    }
    return roundToInt32(static_cast<double>(kVoiceSampleRate) * rpm /
                        kVoiceRpms[static_cast<std::size_t>(speed)]);
}

float glidedLoadShare(float loadShare, bool onLoad) {
    constexpr float kStep = 1.0f / kLoadGlideSteps;
    const float share = limitedShare(loadShare);
    return onLoad ? std::min(1.0f, share + kStep) : std::max(0.0f, share - kStep);
}

}  // namespace zendrov
