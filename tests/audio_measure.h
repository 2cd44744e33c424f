#pragma once

// Simple measurements of rendered audio for the mixer tests: level and pitch.

#include <cmath>
#include <cstddef>
#include <span>

namespace zendrov::test {

inline double rms(std::span<const float> samples) {
    double sum = 0.0;
    for (const float x : samples) {
        sum += double{x} * x;
    }
    return samples.empty() ? 0.0 : std::sqrt(sum / samples.size());
}

inline double decibels(double ratio) {
    return 20.0 * std::log10(ratio);
}

/// Frequency of a clean tone from its upward zero crossings, placed between samples by linear
/// interpolation; 0 when there are fewer than two.
inline double toneFrequency(std::span<const float> samples, double sampleRate) {
    double first = -1.0;
    double last = -1.0;
    int cycles = -1;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
            const double at = (i - 1) + samples[i - 1] / (double{samples[i - 1]} - samples[i]);
            if (first < 0.0) {
                first = at;
            }
            last = at;
            ++cycles;
        }
    }
    return cycles < 1 ? 0.0 : cycles * sampleRate / (last - first);
}

/// The period, in samples, of the strongest repetition with a period between `shortest` and
/// `longest` samples: the normalised autocorrelation's highest peak there, refined between lags
/// by a parabola through its neighbours.
inline double repetitionPeriod(std::span<const float> samples, std::size_t shortest,
                               std::size_t longest) {
    const std::size_t n = samples.size() - longest - 1;
    auto correlation = [&](std::size_t lag) {
        double sum = 0.0, a = 0.0, b = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            sum += double{samples[i]} * samples[i + lag];
            a += double{samples[i]} * samples[i];
            b += double{samples[i + lag]} * samples[i + lag];
        }
        return sum / std::sqrt(a * b + 1e-30);
    };
    std::size_t best = shortest;
    double bestValue = -2.0;
    for (std::size_t lag = shortest; lag <= longest; ++lag) {
        const double value = correlation(lag);
        if (value > bestValue) {
            bestValue = value;
            best = lag;
        }
    }
    const double before = correlation(best - 1);
    const double after = correlation(best + 1);
    const double curvature = before - 2.0 * bestValue + after;
    const double offset = curvature < 0.0 ? 0.5 * (before - after) / curvature : 0.0;
    return static_cast<double>(best) + offset;
}

}  // namespace zendrov::test
