#pragma once

// The nitro sound: a pressurised hiss with a whoosh underneath.

#include "synthesis.h"

namespace zendrov::sounds {

inline constexpr int kNitroSampleRate = 32000;
inline constexpr int kNitroFrames = 35653;

/// Full level within 2 ms, because while nitro is held only its first frame-length is heard, over
/// and over; then it sighs away to silence.
Signal synthesizeNitro();

}  // namespace zendrov::sounds
