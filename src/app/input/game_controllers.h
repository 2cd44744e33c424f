#pragma once

// Game controllers through SDL's game-controller subsystem, and nothing else of SDL: no window,
// no video, no sound, no signal handlers, no thread. SDL's controller database names the buttons
// of most pads (SDL_GAMECONTROLLERCONFIG adds more). update() takes plugging and unplugging and
// reads every connected controller, on the caller's thread. When the subsystem cannot start
// there are simply no controllers.

#include <memory>

#include "app/input/controller_keys.h"

namespace zendrov {

class GameControllers final : public ControllerKeySource {
  public:
    /// While no controller is connected, update() looks for new ones in every this many calls
    /// only (the keyboard is read once per simulation step, so a sixth of a second): the look
    /// costs system calls, and without a controller it would be the only work controllers add to
    /// a step. With one, it looks in every call.
    static constexpr int kFramesBetweenLooks = 10;

    /// Starts SDL's game-controller subsystem; failing that, stays without controllers.
    GameControllers();
    ~GameControllers() override;
    GameControllers(const GameControllers&) = delete;
    GameControllers& operator=(const GameControllers&) = delete;

    /// False when SDL's game-controller subsystem could not start.
    bool started() const;

    void update() override;
    KeySnapshot held() const override;
    KeySnapshot takeKeysUpWithoutRelease() override;
    PedalPositions triggerTravel() const override;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace zendrov
