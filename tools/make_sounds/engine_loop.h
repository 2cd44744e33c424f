#pragma once

// The engine loop: a V12 recorded at a steady 3667 rpm, as one seamless loop. It is played from
// about a quarter of its recorded speed (idle) to about twice it (the limiter), so its spectrum
// is built for both: most of the energy between the firing frequency and 2.5 kHz, next to nothing
// above 4 kHz.

#include <cstdint>
#include <vector>

#include "synthesis.h"

namespace zendrov::sounds {

inline constexpr int kEngineLoopSampleRate = 22050;
inline constexpr int kEngineLoopFrames = 121947;

/// Samples in -1..1, kEngineLoopFrames of them; the last one leads into the first.
Signal synthesizeEngineLoop();

/// The loop as 8-bit samples, its rounding noise moved under the engine's own spectrum.
std::vector<uint8_t> encodeEngineLoop(const Signal& loop);

}  // namespace zendrov::sounds
