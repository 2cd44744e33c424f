#include "audio/engine_voice.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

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

// How loud the loop made at each of `rpms` (lowest first) sounds at `rpm`: one loop alone outside
// the recorded range or exactly at a recorded speed, else the two around it with equal power.
std::vector<double> gainsAcross(std::span<const int32_t> rpms, int32_t rpm) {
    std::vector<double> gains(rpms.size(), 0.0);
    if (rpms.empty()) {
        return gains;
    }
    if (rpm <= rpms.front()) {
        gains.front() = 1.0;
        return gains;
    }
    if (rpm >= rpms.back()) {
        gains.back() = 1.0;
        return gains;
    }
    std::size_t upper = 1;
    while (rpms[upper] < rpm) {
        ++upper;
    }
    const double low = rpms[upper - 1];
    const double high = rpms[upper];
    const double position = std::log(rpm / low) / std::log(high / low);
    gains[upper - 1] = std::cos(kQuarterTurn * position);
    gains[upper] = std::sin(kQuarterTurn * position);
    return gains;
}

// Below a millionth a product of gains is rounding left over from sin and cos of a quarter turn.
float audibleGain(double gain) {
    return gain < 1e-6 ? 0.0f : toSingle(gain);
}

// The loop's position moved by at most half a firing, to the same point of its firing as the
// playing loop is at, wrapped into the loop.
int32_t alignedPosition(double fromFiring, int32_t fromPosition, double toFiring,
                        int32_t toPosition, int32_t toFrames) {
    const double phase =
        std::fmod(std::fmod(fromPosition, fromFiring) + fromFiring, fromFiring) / fromFiring;
    const double current = std::fmod(std::fmod(toPosition, toFiring) + toFiring, toFiring);
    int64_t shift = int64_t{roundToInt32(phase * toFiring)} - roundToInt32(current);
    const int64_t firing = roundToInt32(toFiring);
    if (2 * shift > firing) {
        shift -= firing;
    } else if (2 * shift < -firing) {
        shift += firing;
    }
    const int64_t aligned = (int64_t{toPosition} + shift) % toFrames;
    return static_cast<int32_t>(aligned < 0 ? aligned + toFrames : aligned);
}

}  // namespace

// The built-in V12 follows the rules of any voice; its overrun loop at speed s is loop s of its
// layout, and the firing length and rate of a loop depend on its speed alone.
constexpr bool overrunLoopsComeFirstBySpeed() {
    for (int speed = 0; speed < kVoiceSpeedCount; ++speed) {
        const VoiceLayer& layer = kVoiceLayers[static_cast<std::size_t>(speed)];
        if (layer.speed != speed || layer.onLoad) {
            return false;
        }
    }
    return true;
}
static_assert(overrunLoopsComeFirstBySpeed());

VoiceGains voiceGains(int32_t rpm, float loadShare) {
    const std::vector<float> layered = voiceGains(builtInVoiceLayout(), rpm, loadShare);
    VoiceGains gains{};
    std::copy(layered.begin(), layered.end(), gains.begin());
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
    return alignedVoicePosition(builtInVoiceLayout(), static_cast<std::size_t>(fromSpeed),
                                fromPosition, static_cast<std::size_t>(toSpeed), toPosition);
}

int32_t voiceRateHz(int speed, int32_t rpm) {
    if (!isSpeed(speed)) {
        return std::numeric_limits<int32_t>::min();
    }
    return voiceRateHz(builtInVoiceLayout(), static_cast<std::size_t>(speed), rpm);
}

float glidedLoadShare(float loadShare, bool onLoad) {
    constexpr float kStep = 1.0f / kLoadGlideSteps;
    const float share = limitedShare(loadShare);
    return onLoad ? std::min(1.0f, share + kStep) : std::max(0.0f, share - kStep);
}

const VoiceLayout& builtInVoiceLayout() {
    static const VoiceLayout layout = [] {
        VoiceLayout built;
        for (const VoiceLayer& layer : kVoiceLayers) {
            built.loops.push_back({layer.sound, kVoiceRpms[static_cast<std::size_t>(layer.speed)],
                                   layer.onLoad, kVoiceLoopFrames});
        }
        return built;
    }();
    return layout;
}

std::vector<float> voiceGains(const VoiceLayout& layout, int32_t rpm, float loadShare) {
    // Each load's loops by engine speed, lowest first.
    std::array<std::vector<int32_t>, 2> rpmsByLoad;
    for (const VoiceLoop& loop : layout.loops) {
        rpmsByLoad[loop.onLoad].push_back(loop.rpm);
    }
    std::array<std::vector<double>, 2> speedGainsByLoad;
    for (std::size_t load = 0; load < 2; ++load) {
        std::sort(rpmsByLoad[load].begin(), rpmsByLoad[load].end());
        speedGainsByLoad[load] = gainsAcross(rpmsByLoad[load], rpm);
    }
    const double share = limitedShare(loadShare);
    std::array<double, 2> loadGains = {std::cos(kQuarterTurn * share),
                                       std::sin(kQuarterTurn * share)};
    if (rpmsByLoad[0].empty() || rpmsByLoad[1].empty()) {
        loadGains = {1.0, 1.0};
    }
    std::vector<float> gains(layout.loops.size(), 0.0f);
    for (std::size_t i = 0; i < layout.loops.size(); ++i) {
        const VoiceLoop& loop = layout.loops[i];
        const std::vector<int32_t>& rpms = rpmsByLoad[loop.onLoad];
        const auto at = static_cast<std::size_t>(
            std::lower_bound(rpms.begin(), rpms.end(), loop.rpm) - rpms.begin());
        gains[i] = audibleGain(speedGainsByLoad[loop.onLoad][at] * loadGains[loop.onLoad]);
    }
    return gains;
}

int32_t voiceRateHz(const VoiceLayout& layout, std::size_t loop, int32_t rpm) {
    if (loop >= layout.loops.size() || layout.loops[loop].rpm <= 0 || rpm < 0) {
        return std::numeric_limits<int32_t>::min();
    }
    // Too fast for the rate to fit is as fast as a rate goes: the mixer plays the nearest it can.
    const double rate = static_cast<double>(layout.sampleRate) * rpm / layout.loops[loop].rpm;
    return rate >= std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                       : roundToInt32(rate);
}

double voiceFiringLength(const VoiceLayout& layout, std::size_t loop) {
    if (loop >= layout.loops.size() || layout.loops[loop].rpm <= 0 ||
        !(layout.firingsPerRevolution > 0.0)) {
        return 0.0;
    }
    // A second holds rpm / 60 revolutions of firingsPerRevolution firings each.
    return 60.0 * layout.sampleRate / (layout.loops[loop].rpm * layout.firingsPerRevolution);
}

int32_t alignedVoicePosition(const VoiceLayout& layout, std::size_t fromLoop, int32_t fromPosition,
                             std::size_t toLoop, int32_t toPosition) {
    const double fromFiring = voiceFiringLength(layout, fromLoop);
    const double toFiring = voiceFiringLength(layout, toLoop);
    if (fromFiring < 1.0 || toFiring < 1.0 || layout.loops[toLoop].frames <= 0) {
        return toPosition;
    }
    return alignedPosition(fromFiring, fromPosition, toFiring, toPosition,
                           layout.loops[toLoop].frames);
}

}  // namespace zendrov
