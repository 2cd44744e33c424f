#include "sim/keyboard_input.h"

namespace zendrov {

bool pollKeyboard(KeyboardInput& keyboard) {
    if (keyboard.device == nullptr) {
        return false;
    }
    KeySnapshot snapshot;
    if (!keyboard.device->read(snapshot)) {
        return false;
    }
    keyboard.held = snapshot;
    keyboard.analogue = keyboard.device->analoguePedals();
    // A key that only went away with its device was never released: forget that it was seen down.
    keyboard.releaseLatch &= ~keyboard.device->takeKeysUpWithoutRelease();
    return true;
}

bool keyHeld(const KeyboardInput& keyboard, uint8_t code) {
    return keyboard.held.test(code);
}

bool keyReleased(KeyboardInput& keyboard, uint8_t code) {
    if (keyboard.held.test(code)) {
        keyboard.releaseLatch.set(code);
        return false;
    }
    if (keyboard.releaseLatch.test(code)) {
        keyboard.releaseLatch.reset(code);
        return true;
    }
    return false;
}

}  // namespace zendrov
