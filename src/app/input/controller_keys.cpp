#include "app/input/controller_keys.h"

#include <utility>

namespace zendrov {

KeySnapshot keysOfController(const ControllerState& controller) {
    KeySnapshot keys;
    keys.set(KeyCode::W, controller.rightTrigger >= kTriggerPressed);
    keys.set(KeyCode::S, controller.leftTrigger >= kTriggerPressed);
    keys.set(KeyCode::Up, controller.rightShoulder || controller.dpadUp);
    keys.set(KeyCode::Down, controller.leftShoulder || controller.dpadDown);
    keys.set(KeyCode::E, controller.north);
    keys.set(KeyCode::Space, controller.south);
    return keys;
}

void ControllerRoster::setKeys(int32_t id, const KeySnapshot& keys) {
    keys_[id] = keys;
}

void ControllerRoster::remove(int32_t id) {
    const auto gone = keys_.find(id);
    if (gone == keys_.end()) {
        return;
    }
    const KeySnapshot goneKeys = gone->second;
    keys_.erase(gone);
    // A key another controller still holds goes up only when that one lets go of it.
    upWithoutRelease_ |= goneKeys & ~held();
}

KeySnapshot ControllerRoster::held() const {
    KeySnapshot keys;
    for (const auto& [id, controllerKeys] : keys_) {
        keys |= controllerKeys;
    }
    return keys;
}

KeySnapshot ControllerRoster::takeKeysUpWithoutRelease() {
    return std::exchange(upWithoutRelease_, {});
}

}  // namespace zendrov
