#pragma once

// The keyboard as the drivetrain reads it: the window keyboard's keys together with the keys the
// game controllers press. A key counts as held when it is held on the keyboard or on any
// connected controller, and only while the keyboard itself can be read (the main window is the
// active window). The controllers are read in the same call, once per frame.
// The triggers either press W and S past half their travel, or stand for the throttle and brake
// positions by their whole travel (then they press no key at all).

#include <functional>

#include "app/input/controller_keys.h"
#include "sim/keyboard_input.h"

namespace zendrov {

/// What a controller's triggers do.
enum class TriggerUse {
    AsKeys,    ///< press W and S from half their travel on
    AsPedals,  ///< give their travel through triggerPedals(), pressing no key
};

class KeyboardWithControllers final : public KeyboardDevice {
  public:
    /// Both must outlive this device.
    KeyboardWithControllers(KeyboardDevice& keyboard, ControllerKeySource& controllers,
                            TriggerUse triggers = TriggerUse::AsKeys);

    bool read(KeySnapshot& held) override;
    KeySnapshot takeKeysUpWithoutRelease() override;

    /// With TriggerUse::AsPedals the triggers' positions, together with those of the extra
    /// source, as of the last successful read(); each pedal where the deepest puts it.
    PedalPositions analoguePedals() override;

    /// Another source of pedal travel (0 to 1, before the dead zone), such as the pedals of a
    /// wheel, read with every successful read() beside the controllers' triggers.
    void setExtraPedalTravel(std::function<PedalPositions()> travel);

  private:
    KeyboardDevice& keyboard_;
    ControllerKeySource& controllers_;
    TriggerUse triggers_;
    std::function<PedalPositions()> extraTravel_;
    PedalPositions pedals_;
    /// The keyboard's keys at the last successful read.
    KeySnapshot keyboardHeld_;
    /// Keys that unplugging let go of, gathered until the next successful read hands them on.
    KeySnapshot upWithoutRelease_;
};

}  // namespace zendrov
