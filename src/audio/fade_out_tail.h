#pragma once

// The last moments of a sound that is stopped while it plays: the samples it would have played
// next, faded to silence, so that a stop ends the sound smoothly instead of cutting its waveform
// mid-cycle. Pure: the mixer plays the result.

#include <cstdint>
#include <vector>

#include "audio/wav_image.h"

namespace zendrov {

/// `frames` sample frames of `sound` from frame `startFrame` on, as interleaved 16-bit samples
/// under a raised-cosine fade from full level at the first frame to silence after the last. A
/// looping sound wraps to its first frame; a sound that plays once ends at its last frame, and
/// silence follows. Empty when `frames` is not positive or `startFrame` is not a frame of the
/// sound.
std::vector<int16_t> fadeOutTail(const WavSound& sound, int64_t startFrame, int32_t frames,
                                 bool loops);

}  // namespace zendrov
