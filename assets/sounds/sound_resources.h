#pragma once

// Where the built-in sounds live among the program's Qt resources, and the files they are made
// from in this directory.

#include <array>

namespace zendrov {

inline constexpr int kSoundResourceCount = 15;

/// The file of each sound, by number: 0 the engine idling (the engine loop), 1 up-shift,
/// 2 down-shift, 3 nitro, then the rest of the engine's voice: on the overrun at 1575 to 6300 rpm,
/// and on load at 1050 to 6300 rpm.
inline constexpr std::array<const char*, kSoundResourceCount> kSoundFileNames = {
    "engine_loop.wav",         "shift_up.wav",
    "shift_down.wav",          "nitro.wav",
    "engine_overrun_1575.wav", "engine_overrun_2205.wav",
    "engine_overrun_3150.wav", "engine_overrun_4410.wav",
    "engine_overrun_6300.wav", "engine_load_1050.wav",
    "engine_load_1575.wav",    "engine_load_2205.wav",
    "engine_load_3150.wav",    "engine_load_4410.wav",
    "engine_load_6300.wav",
};

/// The resource path of sound `sound`, or nullptr for any other number.
const char* soundResourcePath(int sound);

}  // namespace zendrov
