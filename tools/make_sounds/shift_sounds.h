#pragma once

// The two gear-change sounds: different mechanisms, so that up and down are told apart by ear.

#include "synthesis.h"

namespace zendrov::sounds {

inline constexpr int kShiftSampleRate = 22050;
inline constexpr int kShiftFrames = 9696;

/// Lever click, a short synchro scrape, then the gear engaging with a clunk.
Signal synthesizeShiftUp();
/// A heavy thud out of gear, a rattle through the gate, then a sharper clack into the lower gear.
Signal synthesizeShiftDown();

}  // namespace zendrov::sounds
