#pragma once

// Simple measurements of rendered audio for the mixer tests: level, pitch and spectrum.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <span>
#include <vector>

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

/// Levels in decibels of successive windows of `window` samples.
inline std::vector<double> windowLevels(std::span<const float> samples, std::size_t window) {
    std::vector<double> levels;
    for (std::size_t at = 0; at + window <= samples.size(); at += window) {
        levels.push_back(decibels(rms(samples.subspan(at, window)) + 1e-9));
    }
    return levels;
}

/// How far the window that stands out most stands above the mean level of the five windows on
/// either side of it: a click or a step in the level shows, the engine's own pulses (at least one
/// in every few milliseconds) do not.
inline double largestSpike(const std::vector<double>& levels) {
    constexpr std::size_t kSide = 5;
    double spike = -100.0;
    for (std::size_t i = kSide; i + kSide < levels.size(); ++i) {
        double power = 0.0;
        for (std::size_t k = i - kSide; k <= i + kSide; ++k) {
            power += k == i ? 0.0 : std::pow(10.0, levels[k] / 10.0);
        }
        spike = std::max(spike, levels[i] - 10.0 * std::log10(power / (2 * kSide)));
    }
    return spike;
}

/// The longest run of successive windows whose level lies more than `belowDb` under `referenceDb`.
inline std::size_t longestQuietRun(const std::vector<double>& levels, double referenceDb,
                                   double belowDb) {
    std::size_t longest = 0;
    std::size_t run = 0;
    for (const double level : levels) {
        run = level < referenceDb - belowDb ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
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

/// The power spectrum of a stretch of sound: Hann-windowed, zero-padded to a power of two.
struct Spectrum {
    std::vector<double> power;  ///< per bin, from 0 Hz up to half the sample rate
    double binHz = 0.0;

    double frequencyOf(std::size_t bin) const { return static_cast<double>(bin) * binHz; }

    /// Power in the bins from `lowHz` up to but not including `highHz`.
    double powerBetween(double lowHz, double highHz) const {
        const auto first = static_cast<std::size_t>(std::max(0.0, std::ceil(lowHz / binHz)));
        double sum = 0.0;
        for (std::size_t bin = first; bin < power.size() && frequencyOf(bin) < highHz; ++bin) {
            sum += power[bin];
        }
        return sum;
    }

    double totalPower() const { return powerBetween(0.0, 1e12); }

    /// Power-weighted mean frequency.
    double centroidHz() const {
        double weighted = 0.0;
        for (std::size_t bin = 0; bin < power.size(); ++bin) {
            weighted += frequencyOf(bin) * power[bin];
        }
        return weighted / totalPower();
    }

    /// The share of the power at and above `hz`.
    double shareAbove(double hz) const { return powerBetween(hz, 1e12) / totalPower(); }
};

/// In-place iterative radix-2 FFT; the size must be a power of two.
inline void fourierTransform(std::vector<std::complex<double>>& x) {
    const std::size_t n = x.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(x[i], x[j]);
        }
    }
    for (std::size_t length = 2; length <= n; length *= 2) {
        const std::complex<double> step = std::polar(1.0, -2.0 * M_PI / length);
        for (std::size_t start = 0; start < n; start += length) {
            std::complex<double> w = 1.0;
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> a = x[start + k];
                const std::complex<double> b = w * x[start + k + length / 2];
                x[start + k] = a + b;
                x[start + k + length / 2] = a - b;
                w *= step;
            }
        }
    }
}

inline Spectrum spectrumOf(std::span<const float> samples, double sampleRate) {
    std::size_t n = 1;
    while (n < samples.size()) {
        n *= 2;
    }
    std::vector<std::complex<double>> x(n);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double window =
            0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / samples.size());
        x[i] = window * samples[i];
    }
    fourierTransform(x);
    Spectrum s;
    s.binHz = sampleRate / static_cast<double>(n);
    s.power.resize(n / 2 + 1);
    for (std::size_t bin = 0; bin < s.power.size(); ++bin) {
        s.power[bin] = std::norm(x[bin]);
    }
    return s;
}

/// The frequency, from `lowHz` to `highHz`, of the highest peak of the spectral envelope: the log
/// power spectrum smoothed by keeping only the part of its cepstrum below `lifterSeconds`
/// (shorter than the period of the sound's fundamental, so that the harmonics are smoothed away
/// and the resonances that shape them stay).
inline double envelopePeakHz(const Spectrum& s, double lowHz, double highHz, double lifterSeconds) {
    const std::size_t half = s.power.size() - 1;
    const std::size_t n = 2 * half;
    double floor = 0.0;
    for (const double p : s.power) {
        floor = std::max(floor, p);
    }
    floor *= 1e-12;  // keeps silent bins from taking the logarithm to minus infinity
    std::vector<std::complex<double>> x(n);
    for (std::size_t k = 0; k <= half; ++k) {
        x[k] = std::log(s.power[k] + floor);
        if (k > 0 && k < half) {
            x[n - k] = x[k];
        }
    }
    fourierTransform(x);  // the cepstrum, times n (the log spectrum is real and even)
    const double sampleRate = s.binHz * static_cast<double>(n);
    const auto cutoff = static_cast<std::size_t>(lifterSeconds * sampleRate);
    for (std::size_t q = cutoff + 1; q + cutoff < n; ++q) {
        x[q] = 0.0;
    }
    fourierTransform(x);  // back to a smoothed log spectrum, times n
    double best = lowHz;
    double bestLevel = -1e300;
    for (std::size_t k = 0; k <= half; ++k) {
        const double hz = s.frequencyOf(k);
        if (hz >= lowHz && hz <= highHz && x[k].real() > bestLevel) {
            bestLevel = x[k].real();
            best = hz;
        }
    }
    return best;
}

/// The power around the `k`-th harmonic of `fundamentalHz`, in a band `spread` of its frequency
/// wide on either side (for a pitch that wanders), at most a quarter of the fundamental and at
/// least a bin and a half.
inline double harmonicPower(const Spectrum& s, int k, double fundamentalHz, double spread) {
    const double centre = k * fundamentalHz;
    const double half = std::max(1.5 * s.binHz, std::min(spread * centre, 0.25 * fundamentalHz));
    return s.powerBetween(centre - half, centre + half);
}

/// How strongly a harmonic series on `fundamentalHz` stands out: the power around each of its
/// harmonics below `highestHz`, the k-th weighted by 1/k. The band around a harmonic is
/// `spread` of its frequency wide on either side (for a pitch that wanders), at most a quarter
/// of the fundamental and at least a bin and a half. A series a sub-octave below the true one
/// collects the same harmonics at lower weights plus the gaps between them; one an octave above
/// misses the fundamental; so the true series scores highest.
inline double harmonicSalience(const Spectrum& s, double fundamentalHz, double highestHz,
                               double spread) {
    double sum = 0.0;
    for (int k = 1; k * fundamentalHz < highestHz; ++k) {
        sum += harmonicPower(s, k, fundamentalHz, spread) / k;
    }
    return sum;
}

/// The fundamental, between `lowestHz` and `highestFundamentalHz`, of the most salient harmonic
/// series, searched in steps of `stepHz`.
inline double strongestSeriesHz(const Spectrum& s, double lowestHz, double highestFundamentalHz,
                                double stepHz, double highestHz, double spread) {
    double best = lowestHz;
    double bestSalience = -1.0;
    for (double f = lowestHz; f <= highestFundamentalHz; f += stepHz) {
        const double salience = harmonicSalience(s, f, highestHz, spread);
        if (salience > bestSalience) {
            bestSalience = salience;
            best = f;
        }
    }
    return best;
}

/// A harmonic-sum pitch tracker: the fundamental, between `lowestHz` and `highestFundamentalHz`
/// in steps of `stepHz`, whose first five harmonics hold the most power together, unweighted.
/// Unlike the salience above it hears a sound whose every second period differs at half its
/// pitch as soon as the odd harmonics of that half are about as strong as the true ones.
inline double harmonicSumPitchHz(const Spectrum& s, double lowestHz, double highestFundamentalHz,
                                 double stepHz, double spread) {
    constexpr int kHarmonics = 5;
    double best = lowestHz;
    double bestSum = -1.0;
    for (double f = lowestHz; f <= highestFundamentalHz; f += stepHz) {
        double sum = 0.0;
        for (int k = 1; k <= kHarmonics; ++k) {
            sum += harmonicPower(s, k, f, spread);
        }
        if (sum > bestSum) {
            bestSum = sum;
            best = f;
        }
    }
    return best;
}

/// For an engine that fires six times a revolution turning at `crankHz`: how far, in decibels,
/// the series at half the firing frequency (engine orders 3, 9, 15, ...) stands below the firing
/// series (orders 6, 12, 18, ...), each the summed power of its lines up to `highestHz`. A line
/// is the band a quarter of an order either side of it, which leaves out the lines between,
/// where the cylinders' small differences sound.
inline double halfOrderBelowFiringDb(const Spectrum& s, double crankHz, double highestHz) {
    double half = 0.0;
    double firing = 0.0;
    for (int order = 3; order * crankHz <= highestHz; order += 3) {
        const double centre = order * crankHz;
        const double power = s.powerBetween(centre - 0.25 * crankHz, centre + 0.25 * crankHz);
        (order % 6 == 0 ? firing : half) += power;
    }
    return 10.0 * std::log10(firing / (half + 1e-300));
}

}  // namespace zendrov::test
