#pragma once

// The sounds built into the program, by number, as complete WAV file images: the engine loop,
// the two shift sounds and the nitro, then the rest of the engine's voice (engine_voice.h says
// which loop is which sound).

#include <cstdint>
#include <vector>

namespace zendrov {

enum BuiltInSound : int {
    kEngineLoopSound = 0,
    kShiftUpSound = 1,
    kShiftDownSound = 2,
    kNitroSound = 3,
};
inline constexpr int kBuiltInSoundCount = 15;

/// The WAV image of a built-in sound; empty for any other number or if the program was built
/// without it.
std::vector<uint8_t> builtInSoundImage(int sound);

}  // namespace zendrov
