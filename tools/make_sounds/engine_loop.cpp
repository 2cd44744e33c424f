#include "engine_loop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "sim/number_conversion.h"

namespace zendrov::sounds {
namespace {

// Whole engine cycles per loop, so the firing pattern repeats exactly at the seam: 676 firings
// in 121947 samples is 122.2 Hz, two firings per turn at 3667 rpm.
constexpr int kCylinders = 4;
constexpr int kCyclesPerLoop = 169;
constexpr int kFiringsPerLoop = kCylinders * kCyclesPerLoop;

// Cylinders never burn quite alike; the uneven pattern gives the half- and quarter-order burble.
constexpr std::array<double, kCylinders> kCylinderLevel = {1.00, 0.84, 0.93, 0.78};
constexpr double kLevelSpread = 0.08;    // per firing, standard deviation
constexpr double kTimingSpread = 0.006;  // per firing, fraction of the firing interval

// One firing: a pressure bump followed by the ringing of the exhaust.
constexpr double kBumpRise = 0.0011;  // seconds to the top of the bump
constexpr double kBumpLevel = 0.9;
struct Resonance {
    double frequencyHz;
    double decaySeconds;
    double level;
};
constexpr std::array<Resonance, 5> kExhaustResonances = {{
    {185.0, 0.0070, 0.55},
    {470.0, 0.0045, 0.45},
    {1080.0, 0.0026, 0.30},
    {1650.0, 0.0018, 0.18},
    {2300.0, 0.0012, 0.12},
}};
constexpr double kResonanceSpread = 0.04;    // frequency wander per firing, fraction
constexpr double kRingOnset = 0.0003;        // seconds; a soft start keeps the spectrum narrow
constexpr int32_t kFiringSpanSamples = 772;  // 35 ms, long enough for the slowest ring to fade

// Combustion roughness: band-limited noise gated by each firing.
constexpr double kRoughnessLevel = 0.45;
constexpr double kRoughnessDecay = 0.0025;
constexpr double kRoughnessCentreHz = 1100.0;

// Played 7.3 times faster (161000 Hz) on a 44100 Hz output, anything above 3 kHz folds back unless
// the output's resampler removes it. The firings stay below 3 kHz; only combustion noise reaches
// the band edge, which is there so that idle, played at a quarter of the rate, is not muffled.
constexpr double kBandTopHz = 5000.0;
constexpr double kBandBottomHz = 25.0;
constexpr double kPeakLevel = 0.75;

constexpr uint64_t kSeed = 0x5A454E44524F5601ull;

struct Firing {
    double startSample;
    double level;
    std::array<double, kExhaustResonances.size()> frequencyScale;
};

std::vector<Firing> planFirings(NoiseSource& noise) {
    const double interval = static_cast<double>(kEngineLoopFrames) / kFiringsPerLoop;
    std::vector<Firing> firings;
    for (int n = 0; n < kFiringsPerLoop; ++n) {
        Firing f;
        f.startSample = (n + kTimingSpread * noise.gaussian()) * interval;
        f.level = kCylinderLevel[n % kCylinders] * (1.0 + kLevelSpread * noise.gaussian());
        for (double& scale : f.frequencyScale) {
            scale = 1.0 + kResonanceSpread * noise.symmetric();
        }
        firings.push_back(f);
    }
    return firings;
}

double firingWave(const Firing& f, double t) {
    const double x = t / kBumpRise;
    double value = kBumpLevel * x * x * std::exp(2.0 * (1.0 - x));
    const double onset = 1.0 - std::exp(-t / kRingOnset);
    for (std::size_t k = 0; k < kExhaustResonances.size(); ++k) {
        const Resonance& r = kExhaustResonances[k];
        value += r.level * onset * std::exp(-t / r.decaySeconds) *
                 std::sin(2.0 * kPi * r.frequencyHz * f.frequencyScale[k] * t);
    }
    return f.level * value;
}

// Adds `wave(t)` for t >= 0 from `startSample` on, wrapping past the end of the loop.
template <typename Wave>
void addAroundLoop(Signal& loop, double startSample, Wave wave) {
    const auto length = static_cast<int32_t>(loop.size());
    const int32_t first = roundToInt32(std::ceil(startSample));
    for (int32_t i = first; i < first + kFiringSpanSamples; ++i) {
        const double t = (static_cast<double>(i) - startSample) / kEngineLoopSampleRate;
        loop[static_cast<std::size_t>(((i % length) + length) % length)] += wave(t);
    }
}

// The loop repeats, so it may begin anywhere: begin where it is closest to silence, so that
// starting it (at start-up and on every engine start) makes no click.
void startAtTheQuietestPoint(Signal& loop) {
    constexpr std::size_t kWindow = 5;
    std::size_t quietest = 0;
    double lowest = 1e9;
    for (std::size_t i = 0; i + kWindow <= loop.size(); ++i) {
        double level = 0.0;
        for (std::size_t k = 0; k < kWindow; ++k) {
            level += std::fabs(loop[i + k]);
        }
        if (level < lowest) {
            lowest = level;
            quietest = i;
        }
    }
    std::rotate(loop.begin(), loop.begin() + static_cast<std::ptrdiff_t>(quietest + kWindow / 2),
                loop.end());
}

}  // namespace

Signal synthesizeEngineLoop() {
    NoiseSource noise(kSeed);
    const std::vector<Firing> firings = planFirings(noise);

    Signal pulses(kEngineLoopFrames, 0.0);
    Signal roughnessGate(kEngineLoopFrames, 0.0);
    for (const Firing& f : firings) {
        addAroundLoop(pulses, f.startSample, [&](double t) { return firingWave(f, t); });
        addAroundLoop(roughnessGate, f.startSample, [&](double t) {
            return f.level * (1.0 - std::exp(-t / kRingOnset)) * std::exp(-t / kRoughnessDecay);
        });
    }

    Signal roughness(kEngineLoopFrames);
    for (double& x : roughness) {
        x = noise.symmetric();
    }
    applyFilterToLoop(roughness, Biquad::bandPass(kRoughnessCentreHz, 0.6, kEngineLoopSampleRate));

    Signal loop(kEngineLoopFrames);
    for (std::size_t i = 0; i < loop.size(); ++i) {
        loop[i] = pulses[i] + kRoughnessLevel * roughnessGate[i] * roughness[i];
    }
    applyFilterToLoop(loop, Biquad::highPass(kBandBottomHz, 0.7071, kEngineLoopSampleRate));
    // Fourth-order Butterworth: two sections with the Q values of its pole pairs.
    applyFilterToLoop(loop, Biquad::lowPass(kBandTopHz, 0.5412, kEngineLoopSampleRate));
    applyFilterToLoop(loop, Biquad::lowPass(kBandTopHz, 1.3066, kEngineLoopSampleRate));
    normalizePeak(loop, kPeakLevel);
    startAtTheQuietestPoint(loop);
    return loop;
}

}  // namespace zendrov::sounds
