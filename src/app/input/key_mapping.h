#pragma once

// Physical key codes (PC scan codes, as KeyboardInput counts them) from what a key event carries.

#include <cstdint>
#include <optional>
#include <span>

#include "sim/keyboard_input.h"

namespace zendrov {

/// The PC scan code of a Linux input (evdev) key code; nullopt for keys that have none. On X11
/// and Wayland a key event's native scan code is the evdev code plus 8.
std::optional<uint8_t> pcKeyFromEvdev(uint32_t evdevCode);

/// Marks the key of Linux input code `evdevCode` down or up in `keys`; keys without a PC scan
/// code are left out.
void setEvdevKey(KeySnapshot& keys, uint32_t evdevCode, bool down);

/// The keys down in an X11 keymap: 256 bits, one per X key code, which is the evdev code plus 8.
KeySnapshot snapshotFromX11Keymap(std::span<const uint8_t, 32> keymap);

/// The keys down in a list of evdev codes, as Wayland's keyboard focus event names them.
KeySnapshot snapshotFromEvdevKeys(std::span<const uint32_t> evdevCodes);

/// Fallback for key events without a native scan code (synthetic events, the offscreen
/// platform): the PC scan code of the key that produces `qtKey` on a US layout. Covers the
/// drivetrain's keys; nullopt for the rest. `keypad` tells keypad keys from their twins.
std::optional<uint8_t> pcKeyFromQtKey(int qtKey, bool keypad);

}  // namespace zendrov
