#include "impact.h"

#include <cmath>

namespace zendrov::sounds {
namespace {

// A strike takes a fraction of a millisecond to build; a hard edge would spray the spectrum.
constexpr double kOnsetSeconds = 0.00015;
// Rings are cut off once they are this many decay times old (below -70 dB).
constexpr double kDecaysToSilence = 8.0;

}  // namespace

void addImpact(Signal& out, double sampleRate, const Impact& impact, NoiseSource& noise) {
    double longestDecay = impact.noiseDecaySeconds;
    for (const Ring& r : impact.rings) {
        longestDecay = std::fmax(longestDecay, r.decaySeconds);
    }
    const double endSeconds = impact.startSeconds + kDecaysToSilence * longestDecay;

    Biquad burstFilter = Biquad::lowPass(impact.noiseCutoffHz, 0.7071, sampleRate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double now = static_cast<double>(i) / sampleRate;
        if (now < impact.startSeconds) {
            continue;
        }
        if (now > endSeconds) {
            break;
        }
        const double t = now - impact.startSeconds;
        const double onset = 1.0 - std::exp(-t / kOnsetSeconds);
        double value = 0.0;
        for (const Ring& r : impact.rings) {
            value +=
                r.level * std::exp(-t / r.decaySeconds) * std::sin(2.0 * kPi * r.frequencyHz * t);
        }
        const double burst = burstFilter.process(noise.symmetric());
        value += impact.noiseLevel * std::exp(-t / impact.noiseDecaySeconds) * burst;
        out[i] += onset * value;
    }
}

}  // namespace zendrov::sounds
