#pragma once

// Where the built-in sounds live among the program's Qt resources.

namespace zendrov {

inline constexpr int kSoundResourceCount = 4;

/// The resource path of sound `sound` (0 engine loop, 1 up-shift, 2 down-shift, 3 nitro), or
/// nullptr for any other number.
const char* soundResourcePath(int sound);

}  // namespace zendrov
