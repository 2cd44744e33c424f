#pragma once

// What the window system itself knows about the keyboard: which physical keys are down right
// now. Key events can only tell what happened while the program was watching, and X11's
// auto-repeat sends releases of keys that are still held; the window system's own record holds
// neither of those faults.

#include <memory>
#include <optional>

#include "sim/keyboard_input.h"

namespace zendrov {

class PhysicalKeyState {
  public:
    virtual ~PhysicalKeyState() = default;
    /// The keys down now, as PC scan codes; nullopt when the window system cannot tell.
    virtual std::optional<KeySnapshot> pressedKeys() = 0;
    /// A key event came in, or a window's activation changed: the keys may no longer be the ones
    /// last read. A reader whose every read costs a round trip may keep its last answer until then.
    virtual void keysMayHaveChanged() {}
};

/// The reader for the window system the application runs on: the X server's keymap on X11, the
/// compositor's keyboard focus and key events on Wayland; null where there is none (offscreen).
std::unique_ptr<PhysicalKeyState> createPhysicalKeyState();

}  // namespace zendrov
