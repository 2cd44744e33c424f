#include "app/step_report.h"

#include <charconv>
#include <chrono>
#include <cstdio>

#include "app/shell.h"

namespace zendrov {

std::string stepReport(const Shell& shell) {
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    const VehicleState& state = shell.state;
    // The speed with a full stop whatever the locale Qt has set, for the scripts that read it.
    char speed[48];
    const auto written =
        std::to_chars(speed, speed + sizeof speed - 1, static_cast<double>(state.speedKmh),
                      std::chars_format::fixed, 3);
    *written.ptr = '\0';
    char line[200];
    std::snprintf(
        line, sizeof line,
        "zendrov: step at %lld ns rpm %d speed %s gear %d nitro %d throttle %d brake %d\n",
        static_cast<long long>(now.count()), static_cast<int>(state.rpm),
        written.ec == std::errc() ? speed : "nan", static_cast<int>(state.gear),
        static_cast<int>(state.nitroReserve), keyHeld(shell.keyboard, KeyCode::W) ? 1 : 0,
        keyHeld(shell.keyboard, KeyCode::S) ? 1 : 0);
    return line;
}

}  // namespace zendrov
