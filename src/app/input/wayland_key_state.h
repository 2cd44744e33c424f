#pragma once

// The compositor's record of the keys on Wayland: a keyboard of our own on the application's
// seat. Its focus event names the keys already down when the keyboard focus comes to one of the
// application's windows, and its key events are the physical presses and releases, without any
// auto-repeat. Qt's own keyboard on the seat does not pass the keys of the focus event on.

#include <memory>

#include "app/input/physical_key_state.h"

namespace zendrov {

/// The reader on the application's Wayland seat; null when the application is not on Wayland or
/// its seat has no keyboard.
std::unique_ptr<PhysicalKeyState> createWaylandKeyState();

}  // namespace zendrov
