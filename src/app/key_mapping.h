#pragma once

// Physical key codes (PC scan codes, as KeyboardInput counts them) from what a key event carries.

#include <cstdint>
#include <optional>

namespace zendrov {

/// The PC scan code of a Linux input (evdev) key code; nullopt for keys that have none. On X11
/// and Wayland a key event's native scan code is the evdev code plus 8.
std::optional<uint8_t> pcKeyFromEvdev(uint32_t evdevCode);

/// Fallback for key events without a native scan code (synthetic events, the offscreen
/// platform): the PC scan code of the key that produces `qtKey` on a US layout. Covers the
/// drivetrain's keys; nullopt for the rest. `keypad` tells keypad keys from their twins.
std::optional<uint8_t> pcKeyFromQtKey(int qtKey, bool keypad);

}  // namespace zendrov
