#include "nitro_sound.h"

#include <cmath>

namespace zendrov::sounds {
namespace {

constexpr double kAttackSeconds = 0.002;
constexpr double kHoldSeconds = 0.35;
constexpr double kDecaySeconds = 0.22;
constexpr double kFadeSeconds = 0.04;
// With the engine loop (peak 0.5) and a shift (0.24) on top, the mix stays below full scale.
constexpr double kPeakLevel = 0.2;

// The hiss band sinks from bright to duller as the pressure drops; the whoosh swells and fades.
constexpr double kHissStartHz = 6000.0;
constexpr double kHissEndHz = 2800.0;
constexpr double kWhooshLowHz = 300.0;
constexpr double kWhooshHighHz = 900.0;
constexpr double kWhooshLevel = 0.6;
constexpr double kAirLevel = 0.35;  // broadband air above the hiss band

constexpr uint64_t kSeed = 0x4E4954524F555331ull;

// A state-variable filter whose cutoff may move every sample (topology-preserving transform).
class SweptFilter {
  public:
    explicit SweptFilter(double q) : damping_(1.0 / q) {}

    struct Outputs {
        double low;
        double band;
    };

    Outputs process(double x, double cutoffHz) {
        const double g = std::tan(kPi * cutoffHz / kNitroSampleRate);
        const double a1 = 1.0 / (1.0 + g * (g + damping_));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = x - state2_;
        const double v1 = a1 * state1_ + a2 * v3;
        const double v2 = state2_ + a2 * state1_ + a3 * v3;
        state1_ = 2.0 * v1 - state1_;
        state2_ = 2.0 * v2 - state2_;
        return {v2, v1};
    }

  private:
    double damping_;
    double state1_ = 0.0;
    double state2_ = 0.0;
};

double envelopeAt(double t, double duration) {
    const double attack = smoothStep(t, 0.0, kAttackSeconds);
    const double sustain = t < kHoldSeconds ? 1.0 - 0.15 * t / kHoldSeconds
                                            : 0.85 * std::exp(-(t - kHoldSeconds) / kDecaySeconds);
    const double fade = 1.0 - smoothStep(t, duration - kFadeSeconds, kFadeSeconds);
    return attack * sustain * fade;
}

}  // namespace

Signal synthesizeNitro() {
    NoiseSource noise(kSeed);
    const double duration = static_cast<double>(kNitroFrames) / kNitroSampleRate;
    SweptFilter hiss(0.9);
    SweptFilter whoosh(1.4);
    Biquad air = Biquad::highPass(8000.0, 0.7071, kNitroSampleRate);
    // Keeps the top octave quiet so the hiss does not turn into a whistle near the output's edge.
    Biquad top = Biquad::lowPass(13000.0, 0.7071, kNitroSampleRate);

    Signal sound(kNitroFrames);
    for (std::size_t i = 0; i < sound.size(); ++i) {
        const double t = static_cast<double>(i) / kNitroSampleRate;
        const double progress = t / duration;
        const double hissHz = kHissStartHz * std::pow(kHissEndHz / kHissStartHz, progress);
        const double swell = std::sin(kPi * std::fmin(1.0, t / 0.6));
        const double whooshHz = kWhooshLowHz + (kWhooshHighHz - kWhooshLowHz) * swell;

        const double white = noise.symmetric();
        const double value =
            hiss.process(white, hissHz).band +
            kWhooshLevel * swell * whoosh.process(noise.symmetric(), whooshHz).band +
            kAirLevel * air.process(white);
        sound[i] = envelopeAt(t, duration) * top.process(value);
    }
    normalizePeak(sound, kPeakLevel);
    return sound;
}

}  // namespace zendrov::sounds
