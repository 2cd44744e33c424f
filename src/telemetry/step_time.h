#pragma once

// The time a step carries in the stream's packets and the recorder's rows. The simulation runs 60
// steps a second of its own time, whatever the screen: a frame may run two steps at once, or none,
// and the clock at the moment a step runs says when the frame ran it, not when in the drive it
// happened. So only the first step is stamped from the clock; every later one is the first one's
// time plus its distance from it in steps, at 60 a second. Two steps never share a millisecond,
// and the gaps are 16 or 17 ms on any screen.

#include <cstdint>

namespace zendrov {

/// Milliseconds of `step`: `firstTimeMs`, the time of step `firstStep`, plus (step - firstStep) /
/// 60 s to the nearest millisecond (no step falls on a half), wrapping after 2^32 ms as the
/// packet's field does. A step before `firstStep` gets `firstTimeMs`.
uint32_t stepTimeMs(uint32_t firstTimeMs, int64_t firstStep, int64_t step);

}  // namespace zendrov
