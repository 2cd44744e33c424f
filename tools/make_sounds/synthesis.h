#pragma once

// Small, deterministic building blocks for the sound generators: a seeded noise source, biquad
// filters, and the conversion of the finished signal to PCM bytes. Nothing here reads a clock or
// the standard library's unspecified distributions, so the same build always writes the same
// bytes.

#include <cstdint>
#include <vector>

namespace zendrov::sounds {

inline constexpr double kPi = 3.14159265358979323846;

using Signal = std::vector<double>;

/// SplitMix64: a fixed sequence for a fixed seed.
class NoiseSource {
  public:
    explicit NoiseSource(uint64_t seed) : state_(seed) {}
    /// Uniform in [0, 1).
    double uniform();
    /// Uniform in [-1, 1).
    double symmetric() { return 2.0 * uniform() - 1.0; }
    /// Roughly normal, mean 0 and standard deviation 1 (sum of twelve uniforms).
    double gaussian();

  private:
    uint64_t state_;
};

/// A second-order IIR section (Direct Form I), with the usual audio designs.
class Biquad {
  public:
    static Biquad lowPass(double cutoffHz, double q, double sampleRate);
    static Biquad highPass(double cutoffHz, double q, double sampleRate);
    /// Constant 0 dB peak gain at the centre.
    static Biquad bandPass(double centreHz, double q, double sampleRate);

    double process(double x);
    void reset() { x1_ = x2_ = y1_ = y2_ = 0.0; }

  private:
    struct Terms {
        double cosW;
        double alpha;
    };
    static Terms termsFor(double frequencyHz, double q, double sampleRate);
    static Biquad normalized(double b0, double b1, double b2, double a0, double a1, double a2);

    double b0_ = 1.0, b1_ = 0.0, b2_ = 0.0, a1_ = 0.0, a2_ = 0.0;
    double x1_ = 0.0, x2_ = 0.0, y1_ = 0.0, y2_ = 0.0;
};

/// Filters a signal from silence.
void applyFilter(Signal& signal, Biquad filter);
/// Filters a signal that repeats endlessly: one pass to settle, then the pass that is kept, so
/// the result is the filter's steady-state answer to the loop and still joins without a step.
void applyFilterToLoop(Signal& loop, Biquad filter);

/// Scales so that the largest magnitude becomes `peak`.
void normalizePeak(Signal& signal, double peak);

/// 16-bit signed little-endian PCM, rounded to nearest and limited to the 16-bit range.
std::vector<uint8_t> encodeSigned16(const Signal& signal);

/// A raised-cosine step from 0 at `start` to 1 at `start + length` (seconds); 0 before, 1 after.
double smoothStep(double t, double start, double length);

}  // namespace zendrov::sounds
