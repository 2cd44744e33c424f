#include "shift_sounds.h"

#include <cmath>

#include "impact.h"

namespace zendrov::sounds {
namespace {

// With the engine loop (peak 0.5) and the nitro (0.2) on top, the mix stays below full scale.
constexpr double kPeakLevel = 0.24;
// The last stretch fades to exact silence, so a sound that ends mid-ring does not click.
constexpr double kFadeStartSeconds = 0.36;
constexpr double kFadeSeconds = 0.07;

constexpr uint64_t kShiftUpSeed = 0x5348494654555031ull;
constexpr uint64_t kShiftDownSeed = 0x534849465444574Eull;

void finish(Signal& sound) {
    for (std::size_t i = 0; i < sound.size(); ++i) {
        const double t = static_cast<double>(i) / kShiftSampleRate;
        sound[i] *= 1.0 - smoothStep(t, kFadeStartSeconds, kFadeSeconds);
    }
    applyFilter(sound, Biquad::highPass(40.0, 0.7071, kShiftSampleRate));
    normalizePeak(sound, kPeakLevel);
}

// Band-passed noise under a raised-cosine swell: metal sliding on metal.
void addScrape(Signal& out, double startSeconds, double lengthSeconds, double centreHz,
               double level, NoiseSource& noise) {
    Biquad band = Biquad::bandPass(centreHz, 2.0, kShiftSampleRate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kShiftSampleRate - startSeconds;
        if (t < 0.0 || t > lengthSeconds) {
            continue;
        }
        const double swell = std::sin(kPi * t / lengthSeconds);
        out[i] += level * swell * swell * band.process(noise.symmetric());
    }
}

}  // namespace

Signal synthesizeShiftUp() {
    NoiseSource noise(kShiftUpSeed);
    Signal sound(kShiftFrames, 0.0);
    // The lever leaves its gate.
    addImpact(sound, kShiftSampleRate,
              {0.004,
               {{2400.0, 0.006, 0.50}, {3700.0, 0.004, 0.35}, {1300.0, 0.010, 0.30}},
               0.40,
               0.002,
               5000.0},
              noise);
    addScrape(sound, 0.020, 0.075, 1800.0, 0.9, noise);
    // The sleeve slides home.
    addImpact(sound, kShiftSampleRate,
              {0.105,
               {{120.0, 0.045, 0.90},
                {260.0, 0.030, 0.50},
                {1350.0, 0.025, 0.25},
                {2750.0, 0.015, 0.18},
                {4100.0, 0.008, 0.10}},
               0.30,
               0.004,
               2000.0},
              noise);
    addImpact(sound, kShiftSampleRate, {0.127, {{1900.0, 0.005, 0.15}}, 0.05, 0.001, 4000.0},
              noise);
    finish(sound);
    return sound;
}

Signal synthesizeShiftDown() {
    NoiseSource noise(kShiftDownSeed);
    Signal sound(kShiftFrames, 0.0);
    // Out of gear with a dull thud.
    addImpact(sound, kShiftSampleRate,
              {0.004,
               {{85.0, 0.060, 1.00}, {170.0, 0.040, 0.50}, {640.0, 0.018, 0.25}},
               0.40,
               0.005,
               900.0},
              noise);
    // The lever rattles across the gate.
    constexpr double kRattleTimes[] = {0.062, 0.079, 0.093, 0.114, 0.131, 0.152};
    double rattleLevel = 0.22;
    for (const double at : kRattleTimes) {
        const double pitch = 1.0 + 0.05 * noise.symmetric();
        addImpact(
            sound, kShiftSampleRate,
            {at,
             {{3100.0 * pitch, 0.003, rattleLevel}, {1500.0 * pitch, 0.005, 0.6 * rattleLevel}},
             0.5 * rattleLevel,
             0.001,
             6000.0},
            noise);
        rattleLevel *= 0.8;
    }
    // Into the lower gear with a sharper clack.
    addImpact(sound, kShiftSampleRate,
              {0.190,
               {{230.0, 0.035, 0.60}, {950.0, 0.020, 0.35}, {1900.0, 0.012, 0.20}},
               0.30,
               0.003,
               3000.0},
              noise);
    finish(sound);
    return sound;
}

}  // namespace zendrov::sounds
