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
#include "virtual_joystick.h"

namespace zendrov {
namespace {

constexpr int kWheelAxes = 3;
constexpr int kThrottleAxis = 1;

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
    SDL_Joystick* pad =
        testrig::plugVirtualJoystick(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                     SDL_CONTROLLER_BUTTON_MAX, "Zendrov bench pad");
    LearnedPedals pedals;
    SDL_Joystick* wheel = nullptr;
    if (wheelState != Wheel::none) {
        wheel = testrig::plugVirtualJoystick(SDL_JOYSTICK_TYPE_WHEEL, kWheelAxes, 0,
                                             "Zendrov bench wheel");
        learnThrottle(pedals, wheel);
        if (!pedals.learned(Pedal::throttle)) {
            bench.SkipWithError("the wheel's throttle was not learned");
        }
        if (wheelState == Wheel::learnedUnplugged) {
            testrig::unplugVirtualJoystick(wheel);
        }
    }
    for (auto _ : bench) {  // none when skipped
        controllers.update();
        if (withPedals) {
            benchmark::DoNotOptimize(pedals.read());
        }
    }
    testrig::unplugVirtualJoystick(wheel);
    testrig::unplugVirtualJoystick(pad);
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
