/*
 * Picks the X11 keymap reader when there is one; otherwise returns whatever the Wayland reader
 * gives, which may be null.
 */
#include "app/input/physical_key_state.h"

#include "app/input/wayland_key_state.h"
#include "app/input/x11_key_state.h"

namespace zendrov {

std::unique_ptr<PhysicalKeyState> createPhysicalKeyState() {
    if (std::unique_ptr<PhysicalKeyState> x11 = createX11KeyState()) {
        return x11;
    }
    return createWaylandKeyState();
}

}  // namespace zendrov
