/*
 * Deterministic DSP helpers for the sound tools: SplitMix64 noise, biquad filters built from
 * cosine and alpha terms and run in Direct Form I, peak normalisation, a raised-cosine fade curve
 * and 16-bit PCM encoding. A filter is designed by one of the static factories, which pass raw
 * coefficients through `normalized`, and is then run over a whole signal by `applyFilter` or
 * `applyFilterToLoop`; both reset the filter's history first. Nothing keeps state between calls
 * except a `NoiseSource`'s counter and a `Biquad`'s four history samples.
 */
#include "synthesis.h"

#include <algorithm>
#include <cmath>

#include "sim/number_conversion.h"

namespace zendrov::sounds {

double NoiseSource::uniform() {
    state_ += 0x9E3779B97F4A7C15ull;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps the top 53 bits of the mixed word, exactly a double's mantissa, and scales by 2^-53,
    // so the result is an exact multiple of 2^-53 in [0, 1) and never reaches 1.
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

double NoiseSource::gaussian() {
    double sum = 0.0;
    for (int i = 0; i < 12; ++i) {
        sum += uniform();
    }
    // Twelve uniforms have mean 6 and variance 12 × 1/12 = 1, so subtracting 6 gives mean 0 and
    // variance 1; the result is bounded to [-6, 6).
    return sum - 6.0;
}

// Coefficients from R. Bristow-Johnson's audio EQ cookbook.
Biquad::Terms Biquad::termsFor(double frequencyHz, double q, double sampleRate) {
    // Angular frequency in radians per sample; for example, 40 Hz at 22050 Hz gives w ≈ 0.0114,
    // and with q 0.7071 alpha ≈ 0.0081.
    const double w = 2.0 * kPi * frequencyHz / sampleRate;
    return {std::cos(w), std::sin(w) / (2.0 * q)};
}

// Divides everything by a0 so that `process` can treat a0 as 1; a0 itself is not stored.
Biquad Biquad::normalized(double b0, double b1, double b2, double a0, double a1, double a2) {
    Biquad f;
    f.b0_ = b0 / a0;
    f.b1_ = b1 / a0;
    f.b2_ = b2 / a0;
    f.a1_ = a1 / a0;
    f.a2_ = a2 / a0;
    return f;
}

Biquad Biquad::lowPass(double cutoffHz, double q, double sampleRate) {
    const auto [c, alpha] = termsFor(cutoffHz, q, sampleRate);
    return normalized((1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c,
                      1.0 - alpha);
}

Biquad Biquad::highPass(double cutoffHz, double q, double sampleRate) {
    const auto [c, alpha] = termsFor(cutoffHz, q, sampleRate);
    return normalized((1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c,
                      1.0 - alpha);
}

Biquad Biquad::bandPass(double centreHz, double q, double sampleRate) {
    const auto [c, alpha] = termsFor(centreHz, q, sampleRate);
    return normalized(alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

double Biquad::process(double x) {
    // Each output uses the current input, the two previous inputs and the two previous outputs;
    // the history then shifts by one sample.
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

void applyFilter(Signal& signal, Biquad filter) {
    // Reset so that history left by an earlier signal does not leak into this one; the filter is
    // taken by value, so the caller's copy is untouched.
    filter.reset();
    for (double& x : signal) {
        x = filter.process(x);
    }
}

void applyFilterToLoop(Signal& loop, Biquad filter) {
    filter.reset();
    for (const double x : loop) {
        filter.process(x);
    }
    // The first pass leaves the history holding the loop's last samples, so the start of the kept
    // pass is filtered as if it followed the loop's own end.
    for (double& x : loop) {
        x = filter.process(x);
    }
}

void normalizePeak(Signal& signal, double peak) {
    double largest = 0.0;
    for (const double x : signal) {
        largest = std::max(largest, std::fabs(x));
    }
    // An all-zero signal is left as it is rather than divided by zero.
    if (largest == 0.0) {
        return;
    }
    for (double& x : signal) {
        // For example, a largest magnitude of 0.5 and a peak of 0.24 scale every sample by 0.48.
        x *= peak / largest;
    }
}

std::vector<uint8_t> encodeSigned16(const Signal& signal) {
    std::vector<uint8_t> bytes;
    bytes.reserve(2 * signal.size());
    for (const double x : signal) {
        // Full scale 1.0 maps to 32768, which the clamp holds at 32767; -1.0 maps to -32768
        // exactly.
        const int32_t level = std::clamp(roundToInt32(32768.0 * x), -32768, 32767);
        const auto word = static_cast<uint16_t>(level);
        // Low byte first, so the words are little-endian; the cast to uint16_t keeps negative
        // levels as two's complement.
        bytes.push_back(static_cast<uint8_t>(word & 0xFFu));
        bytes.push_back(static_cast<uint8_t>(word >> 8));
    }
    return bytes;
}

double smoothStep(double t, double start, double length) {
    if (t <= start) {
        return 0.0;
    }
    if (t >= start + length) {
        return 1.0;
    }
    // Halfway through the step, the cosine of π/2 is 0, so the result is 0.5.
    return 0.5 - 0.5 * std::cos(kPi * (t - start) / length);
}

}  // namespace zendrov::sounds
