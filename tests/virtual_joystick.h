#pragma once

// What the tests and benchmarks on SDL's virtual joysticks share: plugging one in and pulling it
// out again, as a cable would be. SDL_GetError() says why either failed.

#include <SDL.h>

namespace zendrov::testrig {

/// Attaches a virtual joystick and opens it; null when SDL refuses.
inline SDL_Joystick* plugVirtualJoystick(SDL_JoystickType type, int axes, int buttons,
                                         const char* name) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = static_cast<Uint16>(type);
    desc.naxes = static_cast<Uint16>(axes);
    desc.nbuttons = static_cast<Uint16>(buttons);
    desc.name = name;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    return index < 0 ? nullptr : SDL_JoystickOpen(index);
}

/// Detaches the virtual joystick that `joystick` is open on and closes it; nothing when null.
/// False when SDL would not detach it.
inline bool unplugVirtualJoystick(SDL_Joystick*& joystick) {
    if (joystick == nullptr) {
        return true;
    }
    bool detached = false;
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (SDL_JoystickGetDeviceInstanceID(index) == id) {
            detached = SDL_JoystickDetachVirtual(index) == 0;
            break;
        }
    }
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    return detached;
}

}  // namespace zendrov::testrig
