// Times what reading the pedals adds to a step beside the game controllers, with an untouched
// pad plugged in (SDL's virtual pad): the controllers alone as before, and the controllers with
// the pedals when nothing is learned, when a learned wheel is plugged in, and when it is not.
// The preferences go to a folder of the run's own, made fresh and read empty.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/input/game_controllers.h"
#include "app/input/learned_pedals.h"

namespace zendrov {
namespace {

constexpr int kWheelAxes = 3;
constexpr int kThrottleAxis = 1;

/// A virtual joystick attached and opened for the run; it stays until the process ends.
SDL_Joystick* attachVirtual(SDL_JoystickType type, int axes, int buttons, const char* name) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = static_cast<Uint16>(type);
    desc.naxes = static_cast<Uint16>(axes);
    desc.nbuttons = static_cast<Uint16>(buttons);
    desc.name = name;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    return index < 0 ? nullptr : SDL_JoystickOpen(index);
}

void detach(SDL_Joystick* joystick) {
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (SDL_JoystickGetDeviceInstanceID(index) == id) {
            SDL_JoystickDetachVirtual(index);
            break;
        }
    }
    SDL_JoystickClose(joystick);
}

/// Presses the wheel's throttle fully and lets it go while the pedals learn it.
void learnThrottle(LearnedPedals& pedals, SDL_Joystick* wheel) {
    pedals.startLearning(Pedal::throttle);
    for (const Sint16 value : {Sint16{0}, Sint16{32767}, Sint16{0}}) {
        SDL_JoystickSetVirtualAxis(wheel, kThrottleAxis, value);
        pedals.read();
    }
}

enum class Wheel { none, learnedPluggedIn, learnedUnplugged };

void run(benchmark::State& bench, bool withPedals, Wheel wheelState) {
    GameControllers controllers;
    SDL_Joystick* pad = attachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                      SDL_CONTROLLER_BUTTON_MAX, "Zendrov bench pad");
    LearnedPedals pedals;
    SDL_Joystick* wheel = nullptr;
    if (wheelState != Wheel::none) {
        wheel = attachVirtual(SDL_JOYSTICK_TYPE_WHEEL, kWheelAxes, 0, "Zendrov bench wheel");
        learnThrottle(pedals, wheel);
        if (!pedals.learned(Pedal::throttle)) {
            bench.SkipWithError("the wheel's throttle was not learned");
            return;
        }
        if (wheelState == Wheel::learnedUnplugged) {
            detach(wheel);
            wheel = nullptr;
        }
    }
    for (auto _ : bench) {
        controllers.update();
        if (withPedals) {
            benchmark::DoNotOptimize(pedals.read());
        }
    }
    if (wheel != nullptr) {
        detach(wheel);
    }
    if (pad != nullptr) {
        detach(pad);
    }
}

void BM_ControllersAlone(benchmark::State& bench) {
    run(bench, false, Wheel::none);
}
BENCHMARK(BM_ControllersAlone);

void BM_PedalsNothingLearned(benchmark::State& bench) {
    run(bench, true, Wheel::none);
}
BENCHMARK(BM_PedalsNothingLearned);

void BM_PedalsLearnedWheelPluggedIn(benchmark::State& bench) {
    run(bench, true, Wheel::learnedPluggedIn);
}
BENCHMARK(BM_PedalsLearnedWheelPluggedIn);

void BM_PedalsLearnedWheelUnplugged(benchmark::State& bench) {
    run(bench, true, Wheel::learnedUnplugged);
}
BENCHMARK(BM_PedalsLearnedWheelUnplugged);

}  // namespace
}  // namespace zendrov

int main(int argc, char** argv) {
    // Preferences of the run's own, never the user's.
    std::string folder =
        (std::filesystem::temp_directory_path() / "zendrov-pedals-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        return 1;
    }
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    setenv("HOME", folder.c_str(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    return 0;
}
