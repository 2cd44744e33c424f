/*
 * Maps one controller's reading onto keyboard keys and pedal travel, and keeps per-id maps of both
 * for every connected controller. Each frame the caller sets keys and travel per id and calls
 * remove for a lost one; held and triggerTravel merge over all ids, and keys lost by a removal
 * wait in upWithoutRelease_ until takeKeysUpWithoutRelease hands them out once.
 */
#include "app/input/controller_keys.h"

#include <algorithm>
#include <utility>

#include "sim/pedal_travel.h"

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

PedalPositions triggerTravel(const ControllerState& controller) {
    const auto share = [](int travel) {
        // The clamp keeps the share within 0 to 1 for any reading; a negative one gives 0.
        return std::clamp(static_cast<float>(travel) / static_cast<float>(kTriggerFullTravel), 0.0f,
                          1.0f);
    };
    return {share(controller.rightTrigger), share(controller.leftTrigger)};
}

void ControllerRoster::setKeys(int32_t id, const KeySnapshot& keys) {
    keys_[id] = keys;
}

void ControllerRoster::setTriggerTravel(int32_t id, PedalPositions travel) {
    travel_[id] = travel;
}

PedalPositions ControllerRoster::triggerTravel() const {
    PedalPositions deepest;
    for (const auto& [id, travel] : travel_) {
        deepest = deepestOf(deepest, travel);
    }
    return deepest;
}

void ControllerRoster::remove(int32_t id) {
    travel_.erase(id);
    const auto gone = keys_.find(id);
    if (gone == keys_.end()) {
        return;
    }
    const KeySnapshot goneKeys = gone->second;
    // Erased before held() is asked, so the gone controller's keys do not mask themselves: with it
    // holding W and S and another still holding W, only S comes up.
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
