#include "engine_loop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "noise_shaping.h"
#include "sim/number_conversion.h"

namespace zendrov::sounds {
namespace {

// Whole engine cycles per loop, so every pattern repeats exactly at the seam: 2028 firings in
// 121947 samples is 366.7 Hz, six firings per turn at 3667 rpm.
constexpr int kCylinders = 12;
constexpr int kCyclesPerLoop = 169;
constexpr int kFiringsPerLoop = kCylinders * kCyclesPerLoop;
constexpr double kFiringInterval = static_cast<double>(kEngineLoopFrames) / kFiringsPerLoop;

// A 60-degree V12 fires every 60 degrees of crank, the banks taking turns; cylinders 1 to 6 sit
// on the first bank, 7 to 12 on the second.
constexpr std::array<int, kCylinders> kFiringOrder = {1, 7, 5, 11, 3, 9, 6, 12, 2, 8, 4, 10};
constexpr int bankOf(int cylinder) {
    return cylinder <= 6 ? 0 : 1;
}

// No two cylinders burn quite alike or fire exactly on their mark: a fixed difference per
// cylinder (indexed by cylinder number - 1) and a small random one per firing. Kept small, the
// differences give the sound life without turning the six-per-turn beat into a twelve-cylinder
// burble.
constexpr std::array<double, kCylinders> kCylinderLevel = {1.00, 0.95, 1.04, 0.97, 0.92, 1.02,
                                                           0.97, 1.05, 0.94, 0.99, 1.01, 0.96};
constexpr std::array<double, kCylinders> kCylinderTiming = {
    0.000, 0.010, -0.008, 0.004, -0.012, 0.006, -0.004, 0.012, -0.006, 0.002, 0.008, -0.010};
constexpr double kLevelSpread = 0.05;    // per firing, standard deviation
constexpr double kTimingSpread = 0.008;  // per firing, fraction of the firing interval
// A slow swell of the combustion, whole cycles per loop so that it joins at the seam.
constexpr int kSwellCyclesPerLoop = 7;
constexpr double kSwellDepth = 0.04;

// One firing pushes a pressure pulse into its bank's exhaust: a quick rise and a slower fall.
constexpr double kPulseRiseSeconds = 0.00030;
constexpr double kPulseSpanRises = 12.0;  // the pulse is below -100 dB after this

// Each bank has its own exhaust path: a manifold and pipe with their own resonances, and a pipe
// of a different length, so the second bank's pulses arrive a little later.
struct Resonance {
    double frequencyHz;
    double q;
    double level;
};
struct ExhaustPath {
    double delaySeconds;
    double bodyCutoffHz;  // the pulse's own low body, through the silencer
    double bodyLevel;
    std::array<Resonance, 5> resonances;
};
constexpr std::array<ExhaustPath, 2> kExhaustPaths = {{
    {0.0,
     600.0,
     0.80,
     {{{390.0, 2.0, 0.22},
       {730.0, 3.0, 0.25},
       {1120.0, 4.0, 0.80},
       {1480.0, 5.0, 0.60},
       {1900.0, 5.0, 0.90}}}},
    {0.00012,
     580.0,
     0.80,
     {{{375.0, 2.0, 0.22},
       {760.0, 3.0, 0.25},
       {1090.0, 4.0, 0.80},
       {1540.0, 5.0, 0.60},
       {1980.0, 5.0, 0.90}}}},
}};

// Combustion roughness: band-limited noise gated by each firing.
constexpr double kRoughnessLevel = 0.40;
constexpr double kRoughnessDecaySeconds = 0.0025;
constexpr double kRoughnessCentreHz = 1200.0;

// Intake: each cylinder draws in half a firing interval after a firing; a breathy band of noise.
constexpr double kIntakeLevel = 0.30;
constexpr double kIntakeDecaySeconds = 0.0020;
constexpr double kIntakeCentreHz = 1800.0;
constexpr double kIntakeOffset = 0.5;  // firing intervals after the firing

// Mechanics: two valves seat per firing interval, a faint tick each, and the cam chain's whine.
constexpr double kValveTickLevel = 0.05;
constexpr double kValveTickHz = 2900.0;
constexpr double kValveTickDecaySeconds = 0.0004;
constexpr std::array<double, 2> kValveTickAt = {0.30, 0.75};  // fractions of a firing interval
constexpr int kChainOrder = 36;  // teeth per crank turn: 2.2 kHz as recorded
constexpr double kChainLevel = 0.010;

// Played up to twice as fast near the limiter, everything above 4 kHz here lands above 8 kHz,
// where it is heard as hiss; an eighth-order Butterworth keeps it out. The floor keeps the idle,
// played at a quarter of the rate, free of sub-audible rumble.
constexpr double kBandTopHz = 3100.0;
constexpr std::array<double, 4> kBandTopQ = {0.5098, 0.6013, 0.9000, 2.5629};
constexpr double kBandBottomHz = 60.0;
constexpr double kSilencerDrive = 1.6;
// Leaves room for a shift and the nitro on top at full volume without reaching full scale.
constexpr double kPeakLevel = 0.5;

// The 8-bit rounding noise goes under the loop's loud band and out of everything above 3.5 kHz,
// which the limiter's pitch moves to where hiss is heard.
constexpr NoiseShape kRoundingNoiseShape = {16,   kEngineLoopSampleRate, 3500.0, 1.0, 0.2,
                                            0.96, 0x5A454E5631324E53ull};

constexpr uint64_t kSeed = 0x5A454E56313201ull;

struct Firing {
    int bank;
    double startSample;
    double level;
};

std::vector<Firing> planFirings(NoiseSource& noise) {
    std::vector<Firing> firings;
    for (int n = 0; n < kFiringsPerLoop; ++n) {
        const int cylinder = kFiringOrder[static_cast<std::size_t>(n % kCylinders)];
        const auto index = static_cast<std::size_t>(cylinder - 1);
        const int bank = bankOf(cylinder);
        const double swell =
            1.0 + kSwellDepth * std::sin(2.0 * kPi * kSwellCyclesPerLoop * n / kFiringsPerLoop);
        Firing f;
        f.bank = bank;
        f.startSample =
            (n + kCylinderTiming[index] + kTimingSpread * noise.gaussian()) * kFiringInterval +
            kExhaustPaths[static_cast<std::size_t>(bank)].delaySeconds * kEngineLoopSampleRate;
        f.level = kCylinderLevel[index] * swell * (1.0 + kLevelSpread * noise.gaussian());
        firings.push_back(f);
    }
    return firings;
}

// Adds `wave(t)` for 0 <= t < spanSeconds from `startSample` on, wrapping past the loop's end.
template <typename Wave>
void addAroundLoop(Signal& loop, double startSample, double spanSeconds, Wave wave) {
    const auto length = static_cast<int32_t>(loop.size());
    const int32_t first = roundToInt32(std::ceil(startSample));
    const int32_t span = roundToInt32(std::ceil(spanSeconds * kEngineLoopSampleRate));
    for (int32_t i = first; i < first + span; ++i) {
        const double t = (static_cast<double>(i) - startSample) / kEngineLoopSampleRate;
        loop[static_cast<std::size_t>(((i % length) + length) % length)] += wave(t);
    }
}

double pressurePulse(double t) {
    const double x = t / kPulseRiseSeconds;
    return x * x * std::exp(2.0 * (1.0 - x));
}

// A gate that opens in a fraction of a millisecond and dies away with `decaySeconds`.
double burstGate(double t, double decaySeconds) {
    return (1.0 - std::exp(-t / 0.0002)) * std::exp(-t / decaySeconds);
}

Signal filteredCopy(const Signal& in, Biquad filter) {
    Signal out = in;
    applyFilterToLoop(out, filter);
    return out;
}

// One bank's pulses through its exhaust path.
Signal exhaustSound(const std::vector<Firing>& firings, int bank) {
    const ExhaustPath& path = kExhaustPaths[static_cast<std::size_t>(bank)];
    Signal pulses(kEngineLoopFrames, 0.0);
    for (const Firing& f : firings) {
        if (f.bank == bank) {
            addAroundLoop(pulses, f.startSample, kPulseSpanRises * kPulseRiseSeconds,
                          [&](double t) { return f.level * pressurePulse(t); });
        }
    }
    Signal out =
        filteredCopy(pulses, Biquad::lowPass(path.bodyCutoffHz, 0.7071, kEngineLoopSampleRate));
    for (double& x : out) {
        x *= path.bodyLevel;
    }
    for (const Resonance& r : path.resonances) {
        // The band-pass peaks at 0 dB; its Q sets how long the pipe rings after each pulse.
        const Signal ring =
            filteredCopy(pulses, Biquad::bandPass(r.frequencyHz, r.q, kEngineLoopSampleRate));
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] += r.level * r.q * ring[i];
        }
    }
    return out;
}

// White noise through a band-pass, shaped by a gate signal: noise that comes in bursts.
Signal gatedNoise(const Signal& gate, double centreHz, double q, NoiseSource& noise) {
    Signal band(gate.size());
    for (double& x : band) {
        x = noise.symmetric();
    }
    applyFilterToLoop(band, Biquad::bandPass(centreHz, q, kEngineLoopSampleRate));
    for (std::size_t i = 0; i < band.size(); ++i) {
        band[i] *= gate[i];
    }
    return band;
}

Signal combustionAndIntake(const std::vector<Firing>& firings, NoiseSource& noise) {
    Signal roughnessGate(kEngineLoopFrames, 0.0);
    Signal intakeGate(kEngineLoopFrames, 0.0);
    for (const Firing& f : firings) {
        addAroundLoop(roughnessGate, f.startSample, 8.0 * kRoughnessDecaySeconds,
                      [&](double t) { return f.level * burstGate(t, kRoughnessDecaySeconds); });
        addAroundLoop(intakeGate, f.startSample + kIntakeOffset * kFiringInterval,
                      8.0 * kIntakeDecaySeconds,
                      [&](double t) { return burstGate(t, kIntakeDecaySeconds); });
    }
    const Signal roughness = gatedNoise(roughnessGate, kRoughnessCentreHz, 0.6, noise);
    const Signal intake = gatedNoise(intakeGate, kIntakeCentreHz, 1.0, noise);
    Signal out(kEngineLoopFrames);
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = kRoughnessLevel * roughness[i] + kIntakeLevel * intake[i];
    }
    return out;
}

Signal mechanicalNoise(NoiseSource& noise) {
    Signal out(kEngineLoopFrames, 0.0);
    for (int n = 0; n < kFiringsPerLoop; ++n) {
        for (const double at : kValveTickAt) {
            const double level = kValveTickLevel * (0.7 + 0.3 * noise.uniform());
            addAroundLoop(out, (n + at) * kFiringInterval, 10.0 * kValveTickDecaySeconds,
                          [&](double t) {
                              return level * burstGate(t, kValveTickDecaySeconds) *
                                     std::sin(2.0 * kPi * kValveTickHz * t);
                          });
        }
    }
    // The crank turns twice per cycle; the chain whine has kChainOrder periods per turn.
    const double chainCycles = 2.0 * kCyclesPerLoop * kChainOrder;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double phase = static_cast<double>(i) / kEngineLoopFrames;
        out[i] += kChainLevel * std::sin(2.0 * kPi * chainCycles * phase);
    }
    return out;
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
    const Signal firstBank = exhaustSound(firings, 0);
    const Signal secondBank = exhaustSound(firings, 1);
    const Signal breath = combustionAndIntake(firings, noise);
    const Signal mechanics = mechanicalNoise(noise);

    Signal loop(kEngineLoopFrames);
    for (std::size_t i = 0; i < loop.size(); ++i) {
        loop[i] = firstBank[i] + secondBank[i] + breath[i] + mechanics[i];
    }
    // The silencer rounds off the tallest pressure peaks; the sound comes out denser and, for
    // the same peak, louder above the 8-bit rounding noise.
    normalizePeak(loop, 1.0);
    for (double& x : loop) {
        x = std::tanh(kSilencerDrive * x);
    }
    applyFilterToLoop(loop, Biquad::highPass(kBandBottomHz, 0.7071, kEngineLoopSampleRate));
    for (const double q : kBandTopQ) {
        applyFilterToLoop(loop, Biquad::lowPass(kBandTopHz, q, kEngineLoopSampleRate));
    }
    normalizePeak(loop, kPeakLevel);
    startAtTheQuietestPoint(loop);
    return loop;
}

std::vector<uint8_t> encodeEngineLoop(const Signal& loop) {
    return encodeUnsigned8Shaped(loop, kRoundingNoiseShape);
}

}  // namespace zendrov::sounds
