#include "app/step_report.h"

#include <chrono>
#include <cstdio>

#include "app/shell.h"

namespace zendrov {

std::string stepReport(const Shell& shell) {
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    const VehicleState& state = shell.state;
    char line[160];
    std::snprintf(line, sizeof line,
                  "zendrov: step at %lld ns rpm %d speed %.3f gear %d nitro %d throttle %d\n",
                  static_cast<long long>(now.count()), static_cast<int>(state.rpm),
                  static_cast<double>(state.speedKmh), static_cast<int>(state.gear),
                  static_cast<int>(state.nitroReserve),
                  keyHeld(shell.keyboard, KeyCode::W) ? 1 : 0);
    return line;
}

}  // namespace zendrov
