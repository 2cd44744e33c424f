// Preloaded into the program by pedal_e2e.sh: plugs in one virtual game controller the first time
// the program reads its controllers, and at every read after that sets the pad's right trigger to
// the position (0 to 1) written in the file $ZENDROV_TEST_PAD_TRIGGER_FILE. The program's own SDL
// code reads the pad as it would a real one.

#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "virtual_pad_description.h"

namespace {

SDL_Joystick* pad = nullptr;
bool attached = false;

void plugIn() {
    attached = true;
    const SDL_VirtualJoystickDesc desc =
        zendrov::test::virtualPadDescription("Zendrov end-to-end pad");
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        std::fprintf(stderr, "virtual pad: %s\n", SDL_GetError());
        return;
    }
    pad = SDL_JoystickOpen(index);
    // Triggers of a virtual pad rest at the bottom of the axis range.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
}

void followTheFile() {
    const char* path = std::getenv("ZENDROV_TEST_PAD_TRIGGER_FILE");
    if (pad == nullptr || path == nullptr) {
        return;
    }
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) {
        return;
    }
    double position = 0.0;
    const bool read = std::fscanf(file, "%lf", &position) == 1;
    std::fclose(file);
    if (!read || !(position >= 0.0 && position <= 1.0)) {
        return;
    }
    const long value = -32768L + static_cast<long>(position * 65535.0 + 0.5);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, static_cast<Sint16>(value));
}

}  // namespace

extern "C" void SDL_GameControllerUpdate(void) {
    using Update = void (*)();
    static const auto real = reinterpret_cast<Update>(dlsym(RTLD_NEXT, "SDL_GameControllerUpdate"));
    if (!attached) {
        plugIn();
    }
    followTheFile();
    real();
}
