/*
 * Returns whatever createX11KeyState gives, with no other reader tried.
 */
#include "app/physical_key_state.h"

#include "app/x11_key_state.h"

namespace zendrov {

std::unique_ptr<PhysicalKeyState> createPhysicalKeyState() {
    return createX11KeyState();
}

}  // namespace zendrov
