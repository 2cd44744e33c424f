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

// Below a millionth a product of gains is rounding left over from sin and cos of a quarter turn.
float audibleGain(double gain) {
    return gain < 1e-6 ? 0.0f : toSingle(gain);
}

// Gives the loops `sorted` (of one load, lowest engine speed first) their gains at `rpm`, times
// `loadGain`: one loop alone outside the recorded range or exactly at a recorded speed, else the
// two around it with equal power.
void shareBySpeed(const VoiceLayout& layout, const std::vector<std::size_t>& sorted, int32_t rpm,
                  double loadGain, std::vector<float>& gains) {
    if (sorted.empty()) {
        return;
    }
    const auto rpmOf = [&](std::size_t at) { return layout.loops[sorted[at]].rpm; };
    if (rpm <= rpmOf(0)) {
        gains[sorted.front()] = audibleGain(loadGain);
        return;
    }
    if (rpm >= rpmOf(sorted.size() - 1)) {
        gains[sorted.back()] = audibleGain(loadGain);
        return;
    }
    std::size_t upper = 1;
    while (rpmOf(upper) < rpm) {
        ++upper;
    }
    const double low = rpmOf(upper - 1);
    const double high = rpmOf(upper);
    const double position = std::log(rpm / low) / std::log(high / low);
    gains[sorted[upper - 1]] = audibleGain(std::cos(kQuarterTurn * position) * loadGain);
    gains[sorted[upper]] = audibleGain(std::sin(kQuarterTurn * position) * loadGain);
}

bool isArranged(const VoiceLayout& layout) {
    return layout.bySpeed[0].size() + layout.bySpeed[1].size() == layout.loops.size();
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

int32_t voiceFiringFrames(int speed) {
    return isSpeed(speed) ? kFiringsTimesRpmInFrames / kVoiceRpms[static_cast<std::size_t>(speed)]
                          : 0;
}

float glidedLoadShare(float loadShare, bool onLoad) {
    return glidedLoadShareToward(loadShare, onLoad ? 1.0f : 0.0f);
}

float glidedLoadShareToward(float loadShare, float target) {
    constexpr float kStep = 1.0f / kLoadGlideSteps;
    const float share = limitedShare(loadShare);
    const float goal = limitedShare(target);
    return share < goal ? std::min(goal, share + kStep) : std::max(goal, share - kStep);
}

const VoiceLayout& builtInVoiceLayout() {
    static const VoiceLayout layout = [] {
        VoiceLayout built;
        for (const VoiceLayer& layer : kVoiceLayers) {
            built.loops.push_back({layer.sound, kVoiceRpms[static_cast<std::size_t>(layer.speed)],
                                   layer.onLoad, kVoiceLoopFrames});
        }
        arrangeVoiceLoops(built);
        return built;
    }();
    return layout;
}

void arrangeVoiceLoops(VoiceLayout& layout) {
    for (std::size_t load = 0; load < 2; ++load) {
        std::vector<std::size_t>& sorted = layout.bySpeed[load];
        sorted.clear();
        for (std::size_t i = 0; i < layout.loops.size(); ++i) {
            if (layout.loops[i].onLoad == (load == 1)) {
                sorted.push_back(i);
            }
        }
        std::stable_sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) {
            return layout.loops[a].rpm < layout.loops[b].rpm;
        });
    }
}

std::vector<float> voiceGains(const VoiceLayout& layout, int32_t rpm, float loadShare) {
    if (!isArranged(layout)) {
        VoiceLayout arranged = layout;
        arrangeVoiceLoops(arranged);
        return voiceGains(arranged, rpm, loadShare);
    }
    const double share = limitedShare(loadShare);
    std::array<double, 2> loadGains = {std::cos(kQuarterTurn * share),
                                       std::sin(kQuarterTurn * share)};
    if (layout.bySpeed[0].empty() || layout.bySpeed[1].empty()) {
        loadGains = {1.0, 1.0};
    }
    std::vector<float> gains(layout.loops.size(), 0.0f);
    for (std::size_t load = 0; load < 2; ++load) {
        shareBySpeed(layout, layout.bySpeed[load], rpm, loadGains[load], gains);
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
