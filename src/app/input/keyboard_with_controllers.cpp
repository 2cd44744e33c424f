#include "app/input/keyboard_with_controllers.h"

#include <utility>

#include "sim/pedal_travel.h"

namespace zendrov {

KeyboardWithControllers::KeyboardWithControllers(KeyboardDevice& keyboard,
                                                 ControllerKeySource& controllers,
                                                 TriggerUse triggers)
    : keyboard_(keyboard), controllers_(controllers), triggers_(triggers) {}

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
    KeySnapshot controllerKeys = controllers_.held();
    if (triggers_ == TriggerUse::AsPedals) {
        // The triggers are the only parts of a controller that press W and S.
        controllerKeys.reset(KeyCode::W);
        controllerKeys.reset(KeyCode::S);
    }
    held = keyboardKeys | controllerKeys;
    const PedalPositions triggers = triggers_ == TriggerUse::AsPedals
                                        ? positionsFromTravel(controllers_.triggerTravel())
                                        : PedalPositions{};
    const PedalPositions extra =
        extraTravel_ ? positionsFromTravel(extraTravel_()) : PedalPositions{};
    pedals_ = deepestOf(triggers, extra);
    return true;
}

PedalPositions KeyboardWithControllers::analoguePedals() {
    return pedals_;
}

void KeyboardWithControllers::setExtraPedalTravel(std::function<PedalPositions()> travel) {
    extraTravel_ = std::move(travel);
}

KeySnapshot KeyboardWithControllers::takeKeysUpWithoutRelease() {
    return std::exchange(upWithoutRelease_, {});
}

}  // namespace zendrov
