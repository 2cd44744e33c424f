#include "app/input/game_controllers.h"

#include <SDL.h>

#include <array>
#include <map>

namespace zendrov {
namespace {

// Events nobody reads: the buttons and axes are read as states, once per frame.
constexpr std::array kUnreadEvents = {
    SDL_JOYAXISMOTION,
    SDL_JOYBALLMOTION,
    SDL_JOYHATMOTION,
    SDL_JOYBUTTONDOWN,
    SDL_JOYBUTTONUP,
    SDL_JOYBATTERYUPDATED,
    SDL_CONTROLLERAXISMOTION,
    SDL_CONTROLLERBUTTONDOWN,
    SDL_CONTROLLERBUTTONUP,
    SDL_CONTROLLERTOUCHPADDOWN,
    SDL_CONTROLLERTOUCHPADMOTION,
    SDL_CONTROLLERTOUCHPADUP,
    SDL_CONTROLLERSENSORUPDATE,
};

bool isDeviceEvent(Uint32 type) {
    return type == SDL_JOYDEVICEADDED || type == SDL_JOYDEVICEREMOVED ||
           type == SDL_CONTROLLERDEVICEADDED || type == SDL_CONTROLLERDEVICEREMOVED;
}

ControllerState readController(SDL_GameController* controller) {
    auto button = [controller](SDL_GameControllerButton b) {
        return SDL_GameControllerGetButton(controller, b) != 0;
    };
    ControllerState state;
    state.south = button(SDL_CONTROLLER_BUTTON_A);
    state.north = button(SDL_CONTROLLER_BUTTON_Y);
    state.leftShoulder = button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    state.rightShoulder = button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    state.dpadUp = button(SDL_CONTROLLER_BUTTON_DPAD_UP);
    state.dpadDown = button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    state.leftTrigger = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    state.rightTrigger = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    return state;
}

}  // namespace

struct GameControllers::State {
    bool started = false;
    /// Look for new and lost controllers in the next update (at first: those already plugged in).
    bool devicesChanged = true;
    /// Updates to skip before the next look for controllers while none is connected.
    int framesUntilLook = 0;
    std::map<SDL_JoystickID, SDL_GameController*> open;
    ControllerRoster roster;

    void closeLost() {
        for (auto it = open.begin(); it != open.end();) {
            if (SDL_GameControllerGetAttached(it->second)) {
                ++it;
                continue;
            }
            roster.remove(it->first);
            SDL_GameControllerClose(it->second);
            it = open.erase(it);
        }
    }

    /// True when it opened one.
    bool openNew() {
        bool opened = false;
        const int devices = SDL_NumJoysticks();
        for (int index = 0; index < devices; ++index) {
            if (!SDL_IsGameController(index) ||
                open.contains(SDL_JoystickGetDeviceInstanceID(index))) {
                continue;
            }
            if (SDL_GameController* controller = SDL_GameControllerOpen(index)) {
                open.emplace(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)),
                             controller);
                opened = true;
            }
        }
        return opened;
    }
};

GameControllers::GameControllers() : state_(std::make_unique<State>()) {
    // SIGINT and SIGTERM keep ending the program; SDL would turn them into events nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Read once per frame by update(), not whenever some other SDL call pumps events.
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    // SDL has no window of ours to tell the foreground by; the keyboard's reader applies that rule.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Face buttons by position (north, south) on every pad, also where the labels are swapped.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        return;
    }
    state_->started = true;
    for (const SDL_EventType type : kUnreadEvents) {
        SDL_EventState(type, SDL_IGNORE);
    }
}

GameControllers::~GameControllers() {
    if (!state_->started) {
        return;
    }
    for (const auto& [id, controller] : state_->open) {
        SDL_GameControllerClose(controller);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool GameControllers::started() const {
    return state_->started;
}

void GameControllers::update() {
    if (!state_->started) {
        return;
    }
    if (state_->open.empty()) {
        if (state_->framesUntilLook > 0) {
            --state_->framesUntilLook;
            return;
        }
        state_->framesUntilLook = kFramesBetweenLooks - 1;
    }
    SDL_GameControllerUpdate();
    std::array<SDL_Event, 16> events;
    int taken = 0;
    while ((taken = SDL_PeepEvents(events.data(), static_cast<int>(events.size()), SDL_GETEVENT,
                                   SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0) {
        for (int i = 0; i < taken; ++i) {
            state_->devicesChanged = state_->devicesChanged || isDeviceEvent(events[i].type);
        }
    }
    if (state_->devicesChanged) {
        state_->devicesChanged = false;
        // Lost ones first: their keys are judged by what the others held at the last reading.
        state_->closeLost();
        if (state_->openNew()) {
            // A controller just opened reads its axes as at rest until the next update; one more
            // makes a trigger pulled while plugging in count in this frame already.
            SDL_GameControllerUpdate();
        }
    }
    for (const auto& [id, controller] : state_->open) {
        const ControllerState read = readController(controller);
        state_->roster.setKeys(id, keysOfController(read));
        state_->roster.setTriggerTravel(id, zendrov::triggerTravel(read));
    }
}

KeySnapshot GameControllers::held() const {
    return state_->roster.held();
}

PedalPositions GameControllers::triggerTravel() const {
    return state_->roster.triggerTravel();
}

KeySnapshot GameControllers::takeKeysUpWithoutRelease() {
    return state_->roster.takeKeysUpWithoutRelease();
}

}  // namespace zendrov
