#pragma once

// The four sounds built into the program, by number, as complete WAV file images.

#include <cstdint>
#include <vector>

namespace zendrov {

enum BuiltInSound : int {
    kEngineLoopSound = 0,
    kShiftUpSound = 1,
    kShiftDownSound = 2,
    kNitroSound = 3,
};
inline constexpr int kBuiltInSoundCount = 4;

/// The WAV image of a built-in sound; empty for any other number or if the program was built
/// without it.
std::vector<uint8_t> builtInSoundImage(int sound);

}  // namespace zendrov
