#pragma once

// What the tests on SDL's virtual joysticks share: pulling one out as a cable would be pulled.

#include <SDL.h>

#include <gtest/gtest.h>

namespace zendrov::testrig {

/// Detaches the virtual joystick that `joystick` is open on and closes it; nothing when null.
inline void unplugVirtualJoystick(SDL_Joystick*& joystick) {
    if (joystick == nullptr) {
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (SDL_JoystickGetDeviceInstanceID(index) == id) {
            EXPECT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
            break;
        }
    }
    SDL_JoystickClose(joystick);
    joystick = nullptr;
}

}  // namespace zendrov::testrig
