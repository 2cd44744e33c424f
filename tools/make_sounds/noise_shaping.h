#pragma once

// 8-bit samples with shaped rounding noise. Plain rounding to 256 levels leaves a flat hiss
// across the whole band; fed back through the loop's own spectral envelope, the same noise lands
// where the signal is strong and masks it, and leaves the bands where the signal is weak (the top
// octaves) nearly clean.

#include <cstdint>
#include <vector>

#include "synthesis.h"

namespace zendrov::sounds {

/// Linear-prediction coefficients a1..aN of a repeating signal, from its autocorrelation taken
/// around the loop (Levinson-Durbin): x[n] + a1 x[n-1] + ... + aN x[n-N] is the part of x that
/// its past does not predict.
std::vector<double> loopPredictionCoefficients(const Signal& loop, int order);

struct NoiseShape {
    int order = 16;
    double sampleRate = 22050.0;
    /// Above this the noise is pushed down; below it, it rises where the loop is loud.
    double cutoffHz = 3500.0;
    /// Floors of the target spectrum below and above the cutoff, as amplitudes of white noise
    /// relative to the loop's RMS level: the lower the floor, the deeper the noise goes there.
    double floorBelow = 0.3;
    double floorAbove = 0.01;
    /// Below 1, widens and lowers the target's peaks so the feedback stays tame.
    double bandwidth = 0.96;
    uint64_t seed = 1;
};

/// 8-bit unsigned PCM of a loop whose rounding error follows the spectral envelope of the target
/// that `shape` describes (1 / A(z / bandwidth), A from loopPredictionCoefficients of the
/// target). Two passes around the loop, so the seam is shaped like the rest.
std::vector<uint8_t> encodeUnsigned8Shaped(const Signal& loop, const NoiseShape& shape);

}  // namespace zendrov::sounds
