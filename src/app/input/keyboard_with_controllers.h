#pragma once

// The keyboard as the drivetrain reads it: the window keyboard's keys together with the keys the
// game controllers press. A key counts as held when it is held on the keyboard or on any
// connected controller, and only while the keyboard itself can be read (the main window is the
// active window). The controllers are read in the same call, once per frame.

#include "app/input/controller_keys.h"
#include "sim/keyboard_input.h"

namespace zendrov {

class KeyboardWithControllers final : public KeyboardDevice {
  public:
    /// Both must outlive this device.
    KeyboardWithControllers(KeyboardDevice& keyboard, ControllerKeySource& controllers);

    bool read(KeySnapshot& held) override;
    KeySnapshot takeKeysUpWithoutRelease() override;

  private:
    KeyboardDevice& keyboard_;
    ControllerKeySource& controllers_;
    /// The keyboard's keys at the last successful read.
    KeySnapshot keyboardHeld_;
    /// Keys that unplugging let go of, gathered until the next successful read hands them on.
    KeySnapshot upWithoutRelease_;
};

}  // namespace zendrov
