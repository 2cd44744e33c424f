#pragma once

// The description of a virtual game controller with every standard button and axis, as the tests
// and the end-to-end stand-in plug one into SDL.

#include <SDL.h>

namespace zendrov::test {

inline SDL_VirtualJoystickDesc virtualPadDescription(const char* name) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = name;
    return desc;
}

}  // namespace zendrov::test
