#pragma once

// The X server's keymap: which keys are down on the keyboard, asked for with one round trip on
// the application's own connection. Its bits do not flicker under auto-repeat, and it knows of
// presses and releases that happened while another program had the keyboard. The server changes
// it only with a key event or while another window has the keyboard, so the reader asks again
// only after either (keysMayHaveChanged), not in every frame.

#include <memory>

#include "app/input/physical_key_state.h"

namespace zendrov {

/// The reader on the application's X11 connection; null when the application is not on X11.
std::unique_ptr<PhysicalKeyState> createX11KeyState();

}  // namespace zendrov
