#pragma once

// What a game controller presses: its buttons and triggers become the keyboard's own keys, so
// every rule of the keys (held, released, exactly one nitro key) holds for it unchanged. Also the
// bookkeeping of controllers coming and going, and the source the keyboard reads them from.
// No controller API here; the SDL adapter fills in ControllerState.

#include <cstdint>
#include <map>

#include "sim/keyboard_input.h"
#include "sim/pedal_positions.h"

namespace zendrov {

/// A trigger's travel runs from 0 (at rest) to this.
inline constexpr int kTriggerFullTravel = 32767;
/// A trigger presses its key from here on, past half of its travel.
inline constexpr int kTriggerPressed = kTriggerFullTravel / 2 + 1;

/// The parts of a controller that press keys, named by position as on most pads.
struct ControllerState {
    bool south = false;  ///< lower face button (A)
    bool north = false;  ///< upper face button (Y)
    bool leftShoulder = false;
    bool rightShoulder = false;
    bool dpadUp = false;
    bool dpadDown = false;
    int leftTrigger = 0;   ///< 0 to kTriggerFullTravel
    int rightTrigger = 0;  ///< 0 to kTriggerFullTravel
};

/// The keys one controller holds: right trigger W, left trigger S, right shoulder or d-pad up the
/// Up arrow, left shoulder or d-pad down the Down arrow, north E, south Space.
KeySnapshot keysOfController(const ControllerState& controller);

/// How far a controller's triggers stand, right as the throttle and left as the brake, each as a
/// share of full travel (0 to 1, before any dead zone).
PedalPositions triggerTravel(const ControllerState& controller);

/// The keys of each connected controller, by its id, as of its last reading.
class ControllerRoster {
  public:
    /// This frame's keys of controller `id`; an unknown id joins the roster.
    void setKeys(int32_t id, const KeySnapshot& keys);

    /// This frame's trigger travel of controller `id`, kept beside its keys.
    void setTriggerTravel(int32_t id, PedalPositions travel);

    /// The deepest trigger travel over the connected controllers, per trigger.
    PedalPositions triggerTravel() const;

    /// Controller `id` is gone. The keys that it alone held at its last reading come up without
    /// anybody letting go of them.
    void remove(int32_t id);

    /// Keys held on any connected controller.
    KeySnapshot held() const;

    /// The keys that came up by removals since the last call.
    KeySnapshot takeKeysUpWithoutRelease();

  private:
    std::map<int32_t, KeySnapshot> keys_;
    std::map<int32_t, PedalPositions> travel_;
    KeySnapshot upWithoutRelease_;
};

/// The game controllers as the keyboard reads them, once per frame.
class ControllerKeySource {
  public:
    virtual ~ControllerKeySource() = default;
    /// Takes connections and disconnections, then reads every connected controller.
    virtual void update() = 0;
    /// Keys held on any connected controller at the last update().
    virtual KeySnapshot held() const = 0;
    /// Keys that controllers unplugged since the last call held (see ControllerRoster::remove).
    virtual KeySnapshot takeKeysUpWithoutRelease() = 0;
    /// The deepest trigger travel over the controllers at the last update() (see triggerTravel).
    virtual PedalPositions triggerTravel() const { return {}; }
};

}  // namespace zendrov
