#include "app/input/keyboard_with_controllers.h"

#include <utility>

namespace zendrov {

KeyboardWithControllers::KeyboardWithControllers(KeyboardDevice& keyboard,
                                                 ControllerKeySource& controllers)
    : keyboard_(keyboard), controllers_(controllers) {}

bool KeyboardWithControllers::read(KeySnapshot& held) {
    // The controllers are read also in frames whose keys do not count, so that a controller
    // plugged in or out meanwhile is known at once, and one unplugged meanwhile with a button down
    // does not release that button when the keys count again.
    controllers_.update();
    upWithoutRelease_ |= controllers_.takeKeysUpWithoutRelease();
    KeySnapshot keyboardKeys;
    if (!keyboard_.read(keyboardKeys)) {
        return false;
    }
    // A key the keyboard also held goes up when the keyboard lets go of it, a release that acts.
    upWithoutRelease_ &= ~keyboardHeld_;
    keyboardHeld_ = keyboardKeys;
    held = keyboardKeys | controllers_.held();
    return true;
}

KeySnapshot KeyboardWithControllers::takeKeysUpWithoutRelease() {
    return std::exchange(upWithoutRelease_, {});
}

}  // namespace zendrov
