#pragma once

// The engine loop: a four-cylinder engine recorded at a steady 3667 rpm, as one seamless loop.

#include "synthesis.h"

namespace zendrov::sounds {

inline constexpr int kEngineLoopSampleRate = 22050;
inline constexpr int kEngineLoopFrames = 121947;

/// Samples in -1..1, kEngineLoopFrames of them; the last one leads into the first.
Signal synthesizeEngineLoop();

}  // namespace zendrov::sounds
