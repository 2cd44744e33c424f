#include "engine_voice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "sim/number_conversion.h"

namespace zendrov::sounds {
namespace {

constexpr double kRate = kVoiceSampleRate;

// A 60-degree V12 fires every 60 degrees of crank, the banks taking turns; cylinders 1 to 6 sit
// on the first bank, 7 to 12 on the second.
constexpr int kCylinders = 12;
constexpr std::array<int, kCylinders> kFiringOrder = {1, 7, 5, 11, 3, 9, 6, 12, 2, 8, 4, 10};
constexpr int bankOf(int cylinder) {
    return cylinder <= 6 ? 0 : 1;
}

// No two cylinders burn quite alike or fire exactly on their mark: a fixed difference per
// cylinder (indexed by cylinder number - 1) and a random one per firing. Kept small on load, the
// differences give the sound life without turning the six-per-turn beat into a twelve-cylinder
// burble; on the overrun the burble is the point.
constexpr std::array<double, kCylinders> kCylinderLevel = {1.00, 0.95, 1.04, 0.97, 0.92, 1.02,
                                                           0.97, 1.05, 0.94, 0.99, 1.01, 0.96};
constexpr std::array<double, kCylinders> kCylinderTiming = {
    0.000, 0.010, -0.008, 0.004, -0.012, 0.006, -0.004, 0.012, -0.006, 0.002, 0.008, -0.010};
// A slow swell of the combustion, whole cycles per loop so that it joins at the seam.
constexpr int kSwellCyclesPerLoop = 2;
constexpr double kSwellDepth = 0.04;

// One firing pushes a pressure pulse into its bank's exhaust: a quick rise and a slower fall.
// The pulse is below -100 dB after this many rise times.
constexpr double kPulseSpanRises = 12.0;

// Each bank has its own exhaust path: a manifold and pipe with resonances of their own, a percent
// or two apart from the other bank's. The same at every engine speed: pipes do not change their
// length with the revs. The manifold's ring near 1.1 kHz is the strongest and gives the exhaust
// its colour.
//
// The banks take turns, so whatever tells one bank's pulses from the other's repeats every second
// firing and sounds at half the firing frequency and its odd multiples. Kept this small, that
// half-order series stays 20 dB below the firing series in every layer: a V12 fires six times a
// revolution and is heard so. Pipes of unequal length would not do: a delay of a tenth of a
// millisecond alone turns the upper harmonics of one bank against the other's, and from about
// 4000 rpm the engine then sounds like a six firing three times a revolution.
struct Resonance {
    double frequencyHz;
    double q;
    double level;
};
using ExhaustPath = std::array<Resonance, 5>;
constexpr std::array<ExhaustPath, 2> kExhaustPaths = {{
    {{{390.0, 2.0, 0.22},
      {730.0, 3.0, 0.25},
      {1120.0, 4.0, 1.10},
      {1480.0, 5.0, 0.40},
      {1900.0, 5.0, 0.50}}},
    {{{382.0, 2.0, 0.22},
      {745.0, 3.0, 0.25},
      {1105.0, 4.0, 1.10},
      {1510.0, 5.0, 0.40},
      {1940.0, 5.0, 0.50}}},
}};
// The player keeps layers that sound together firing in step, so that their firing adds up. At
// the bottom of the rev that makes the level swell and sink by up to 3 dB while the idle's
// on-load layer glides in and hands over to the next one, and 20 ms there hold only two or
// three firings. So the on-load layer at idle has its pulses a quarter of a firing interval
// late: against the overrun layer at idle and the on-load layer above it, its firing blends as
// a second recording does, at an even level; every other pair of layers fires together.
constexpr double kIdleOnLoadPulseDelay = 0.25;  // firing intervals

// The pulses' own low body, through the silencer.
constexpr double kBodyCutoffHz = 600.0;

// Combustion roughness: band-limited noise gated by each firing.
constexpr double kRoughnessDecaySeconds = 0.0025;
constexpr double kRoughnessCentreHz = 1200.0;

// Intake: each cylinder draws in half a firing interval after a firing; a breathy band of noise
// that roars with the throttle open and all but stops with it shut.
constexpr double kIntakeDecaySeconds = 0.0020;
constexpr double kIntakeCentreHz = 1800.0;
constexpr double kIntakeOffset = 0.5;  // firing intervals after the firing

// Overrun pops: unburnt mixture catching in the hot exhaust, a short crackle now and then.
constexpr double kPopDecaySeconds = 0.0030;
constexpr double kPopCentreHz = 1400.0;
constexpr double kPopLevel = 1.5;

// Mechanics: two valves seat per firing interval, a faint tick each, and the cam chain's whine.
constexpr double kValveTickLevel = 0.05;
constexpr double kValveTickHz = 2900.0;
constexpr double kValveTickDecaySeconds = 0.0004;
constexpr std::array<double, 2> kValveTickAt = {0.30, 0.75};  // fractions of a firing interval
constexpr int kChainOrder = 36;                               // teeth per crank turn
constexpr double kChainLevel = 0.010;

// The top layer plays up to a fifth above its recorded speed at the limiter; nothing of it may
// reach the hiss band above 8 kHz. An eighth-order Butterworth keeps everything above 4.5 kHz
// out, and the floor keeps sub-audible rumble out.
constexpr double kBandTopHz = 4500.0;
constexpr std::array<double, 4> kBandTopQ = {0.5098, 0.6013, 0.9000, 2.5629};
constexpr double kBandBottomHz = 60.0;
constexpr double kSilencerDrive = 1.6;
// Leaves room for a shift and the nitro on top at full volume without reaching full scale, with
// two layers sounding together.
constexpr double kPeakLevel = 0.45;

// The speeds the character is scaled between.
constexpr double kIdleRpm = kVoiceRpms.front();
constexpr double kTopRpm = kVoiceRpms.back();
// The overrun starts to burble above the first speed past idle, and burbles fully from the
// second on.
constexpr double kBurbleFromRpm = kVoiceRpms[1];
constexpr double kFullBurbleRpm = kVoiceRpms[3];

constexpr uint64_t kSeed = 0x5A454E56313202ull;

// How the engine sounds at one speed and load.
struct Character {
    double firingInterval = 0.0;  // samples
    double pulseDelay = 0.0;      // samples from a firing's mark to its pulse
    int firings = 0;              // per loop
    double pulseRiseSeconds = 0.0;
    double bodyLevel = 0.0;
    double ringLevel = 0.0;  // the exhaust resonances
    double levelSpread = 0.0;
    double timingSpread = 0.0;  // fraction of the firing interval
    double popChance = 0.0;     // per firing
    double roughness = 0.0;
    double intake = 0.0;
    double levelDb = 0.0;  // RMS, relative to the other layers
};

double logPosition(double rpm, double from, double to) {
    return std::clamp(std::log(rpm / from) / std::log(to / from), 0.0, 1.0);
}

Character characterOf(const VoiceLayer& layer) {
    const double rpm = kVoiceRpms[static_cast<std::size_t>(layer.speed)];
    Character c;
    c.firingInterval = voiceFiringFrames(layer.speed);
    c.firings = kVoiceLoopFrames / voiceFiringFrames(layer.speed);
    // 0 at idle, 1 at the top.
    const double speed = logPosition(rpm, kIdleRpm, kTopRpm);
    if (layer.onLoad) {
        // Sharp, strong pulses that ring the pipes, rough combustion and the intake roaring, all
        // the louder the faster the engine turns.
        c.pulseDelay = layer.speed == 0 ? kIdleOnLoadPulseDelay * c.firingInterval : 0.0;
        c.pulseRiseSeconds = 0.00025;
        c.bodyLevel = 0.8;
        c.ringLevel = 1.0;
        // Firings vary in strength, which fills in between the firing's harmonics: the pipes'
        // resonance is heard where it is, not at whichever harmonic lies nearest it.
        c.levelSpread = 0.15;
        c.timingSpread = 0.006;
        c.roughness = 0.45;
        c.intake = 0.25 + 0.25 * speed;
        c.levelDb = -17.0 + 6.0 * speed;
        return c;
    }
    // Shut throttle: soft, uneven pulses with little body and little intake. At idle that is the
    // engine ticking over, smooth and low; faster, it is the overrun burbling and popping.
    const double burble = logPosition(rpm, kBurbleFromRpm, kFullBurbleRpm);
    c.pulseRiseSeconds = 0.0005;
    c.bodyLevel = 0.8 - 0.5 * burble;
    c.ringLevel = 0.5 + 0.1 * burble;
    c.levelSpread = 0.06 + 0.20 * burble;
    c.timingSpread = 0.008 + 0.010 * burble;
    c.popChance = 0.04 * burble;
    c.roughness = 0.12;
    c.intake = 0.02;
    c.levelDb = -18.0 + 2.0 * speed - 9.0 * burble;
    return c;
}

struct Firing {
    int bank;
    double startSample;
    double level;
};

std::vector<Firing> planFirings(const Character& c, NoiseSource& noise) {
    std::vector<Firing> firings;
    for (int n = 0; n < c.firings; ++n) {
        const int cylinder = kFiringOrder[static_cast<std::size_t>(n % kCylinders)];
        const auto index = static_cast<std::size_t>(cylinder - 1);
        const int bank = bankOf(cylinder);
        const double swell =
            1.0 + kSwellDepth * std::sin(2.0 * kPi * kSwellCyclesPerLoop * n / c.firings);
        Firing f;
        f.bank = bank;
        f.startSample =
            (n + kCylinderTiming[index] + c.timingSpread * noise.gaussian()) * c.firingInterval +
            c.pulseDelay;
        f.level =
            std::max(0.0, kCylinderLevel[index] * swell * (1.0 + c.levelSpread * noise.gaussian()));
        firings.push_back(f);
    }
    return firings;
}

// Adds `wave(t)` for 0 <= t < spanSeconds from `startSample` on, wrapping past the loop's end.
template <typename Wave>
void addAroundLoop(Signal& loop, double startSample, double spanSeconds, Wave wave) {
    const auto length = static_cast<int32_t>(loop.size());
    const int32_t first = roundToInt32(std::ceil(startSample));
    const int32_t span = roundToInt32(std::ceil(spanSeconds * kRate));
    for (int32_t i = first; i < first + span; ++i) {
        const double t = (static_cast<double>(i) - startSample) / kRate;
        loop[static_cast<std::size_t>(((i % length) + length) % length)] += wave(t);
    }
}

double pressurePulse(double t, double riseSeconds) {
    const double x = t / riseSeconds;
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
Signal exhaustSound(const Character& c, const std::vector<Firing>& firings, int bank) {
    const ExhaustPath& path = kExhaustPaths[static_cast<std::size_t>(bank)];
    Signal pulses(kVoiceLoopFrames, 0.0);
    for (const Firing& f : firings) {
        if (f.bank == bank) {
            addAroundLoop(pulses, f.startSample, kPulseSpanRises * c.pulseRiseSeconds,
                          [&](double t) { return f.level * pressurePulse(t, c.pulseRiseSeconds); });
        }
    }
    Signal out = filteredCopy(pulses, Biquad::lowPass(kBodyCutoffHz, 0.7071, kRate));
    for (double& x : out) {
        x *= c.bodyLevel;
    }
    for (const Resonance& r : path) {
        // The band-pass peaks at 0 dB; its Q sets how long the pipe rings after each pulse.
        const Signal ring = filteredCopy(pulses, Biquad::bandPass(r.frequencyHz, r.q, kRate));
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] += c.ringLevel * r.level * r.q * ring[i];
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
    applyFilterToLoop(band, Biquad::bandPass(centreHz, q, kRate));
    for (std::size_t i = 0; i < band.size(); ++i) {
        band[i] *= gate[i];
    }
    return band;
}

Signal combustionIntakeAndPops(const Character& c, const std::vector<Firing>& firings,
                               NoiseSource& noise) {
    Signal roughnessGate(kVoiceLoopFrames, 0.0);
    Signal intakeGate(kVoiceLoopFrames, 0.0);
    Signal popGate(kVoiceLoopFrames, 0.0);
    for (const Firing& f : firings) {
        addAroundLoop(roughnessGate, f.startSample, 8.0 * kRoughnessDecaySeconds,
                      [&](double t) { return f.level * burstGate(t, kRoughnessDecaySeconds); });
        addAroundLoop(intakeGate, f.startSample + kIntakeOffset * c.firingInterval,
                      8.0 * kIntakeDecaySeconds,
                      [&](double t) { return burstGate(t, kIntakeDecaySeconds); });
        if (noise.uniform() < c.popChance) {
            const double level = 0.5 + 0.5 * noise.uniform();
            addAroundLoop(popGate, f.startSample, 8.0 * kPopDecaySeconds,
                          [&](double t) { return level * burstGate(t, kPopDecaySeconds); });
        }
    }
    const Signal roughness = gatedNoise(roughnessGate, kRoughnessCentreHz, 0.6, noise);
    const Signal intake = gatedNoise(intakeGate, kIntakeCentreHz, 1.0, noise);
    const Signal pops = gatedNoise(popGate, kPopCentreHz, 0.8, noise);
    Signal out(kVoiceLoopFrames);
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = c.roughness * roughness[i] + c.intake * intake[i] + kPopLevel * pops[i];
    }
    return out;
}

Signal mechanicalNoise(const Character& c, NoiseSource& noise) {
    Signal out(kVoiceLoopFrames, 0.0);
    for (int n = 0; n < c.firings; ++n) {
        for (const double at : kValveTickAt) {
            const double level = kValveTickLevel * (0.7 + 0.3 * noise.uniform());
            addAroundLoop(out, (n + at) * c.firingInterval, 10.0 * kValveTickDecaySeconds,
                          [&](double t) {
                              return level * burstGate(t, kValveTickDecaySeconds) *
                                     std::sin(2.0 * kPi * kValveTickHz * t);
                          });
        }
    }
    // Six firings per crank turn; the chain whine has kChainOrder periods per turn.
    const double chainCycles = static_cast<double>(c.firings) / 6.0 * kChainOrder;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double phase = static_cast<double>(i) / kVoiceLoopFrames;
        out[i] += kChainLevel * std::sin(2.0 * kPi * chainCycles * phase);
    }
    return out;
}

double rmsOf(const Signal& signal) {
    double sum = 0.0;
    for (const double x : signal) {
        sum += x * x;
    }
    return std::sqrt(sum / static_cast<double>(signal.size()));
}

double peakOf(const Signal& signal) {
    double largest = 0.0;
    for (const double x : signal) {
        largest = std::max(largest, std::fabs(x));
    }
    return largest;
}

// The loop repeats, so it may begin at any firing: begin at the one that comes after the
// quietest moment, so that starting it (on every engine start, and a layer the first time it is
// heard) makes no click. Beginning on a firing lets the player keep the layers in step.
void startAtTheQuietestFiring(Signal& loop, const Character& c) {
    constexpr int32_t kWindow = 9;
    const auto length = static_cast<int32_t>(loop.size());
    int32_t quietest = 0;
    double lowest = 1e9;
    for (int n = 0; n < c.firings; ++n) {
        const int32_t firing = roundToInt32(n * c.firingInterval);
        double level = 0.0;
        for (int32_t k = firing - kWindow; k < firing; ++k) {
            level += std::fabs(loop[static_cast<std::size_t>((k + length) % length)]);
        }
        if (level < lowest) {
            lowest = level;
            quietest = firing;
        }
    }
    std::rotate(loop.begin(), loop.begin() + quietest, loop.end());
}

// One layer at its own level: the engine's parts summed, through the silencer and the band.
Signal synthesizeLayer(const VoiceLayer& layer, NoiseSource& noise) {
    const Character c = characterOf(layer);
    const std::vector<Firing> firings = planFirings(c, noise);
    const Signal firstBank = exhaustSound(c, firings, 0);
    const Signal secondBank = exhaustSound(c, firings, 1);
    const Signal breath = combustionIntakeAndPops(c, firings, noise);
    const Signal mechanics = mechanicalNoise(c, noise);

    Signal loop(kVoiceLoopFrames);
    for (std::size_t i = 0; i < loop.size(); ++i) {
        loop[i] = firstBank[i] + secondBank[i] + breath[i] + mechanics[i];
    }
    // The silencer rounds off the tallest pressure peaks; the sound comes out denser.
    normalizePeak(loop, 1.0);
    for (double& x : loop) {
        x = std::tanh(kSilencerDrive * x);
    }
    applyFilterToLoop(loop, Biquad::highPass(kBandBottomHz, 0.7071, kRate));
    for (const double q : kBandTopQ) {
        applyFilterToLoop(loop, Biquad::lowPass(kBandTopHz, q, kRate));
    }
    const double scale = std::pow(10.0, c.levelDb / 20.0) / rmsOf(loop);
    for (double& x : loop) {
        x *= scale;
    }
    startAtTheQuietestFiring(loop, c);
    return loop;
}

}  // namespace

std::array<Signal, kVoiceLayerCount> synthesizeEngineVoice() {
    NoiseSource noise(kSeed);
    std::array<Signal, kVoiceLayerCount> layers;
    double loudest = 0.0;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        layers[i] = synthesizeLayer(kVoiceLayers[i], noise);
        loudest = std::max(loudest, peakOf(layers[i]));
    }
    for (Signal& layer : layers) {
        for (double& x : layer) {
            x *= kPeakLevel / loudest;
        }
    }
    return layers;
}

}  // namespace zendrov::sounds
