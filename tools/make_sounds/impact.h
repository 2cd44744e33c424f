#pragma once

// Mechanical impacts for the shift sounds: a strike rings a few resonances of the part that was
// hit and throws off a short burst of noise.

#include <vector>

#include "synthesis.h"

namespace zendrov::sounds {

struct Ring {
    double frequencyHz;
    double decaySeconds;
    double level;
};

struct Impact {
    double startSeconds = 0.0;
    std::vector<Ring> rings;
    double noiseLevel = 0.0;
    double noiseDecaySeconds = 0.002;
    /// The burst is low-passed here; metal on metal is bright, a rubber-mounted lever is not.
    double noiseCutoffHz = 3000.0;
};

/// Adds the impact to `out` (which covers time 0 onwards at `sampleRate`).
void addImpact(Signal& out, double sampleRate, const Impact& impact, NoiseSource& noise);

}  // namespace zendrov::sounds
