/*
 * Formats one line per simulation step from the shell's vehicle state, stamped with the steady
 * clock. fixedText writes the decimals independently of the locale, and snprintf assembles the
 * rest in a fixed buffer.
 */
#include "app/step_report.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>

#include "app/shell.h"

namespace zendrov {
namespace {

using FixedText = std::array<char, 48>;

/// `value` with `decimals` decimals and a full stop whatever the locale Qt has set, for the
/// scripts that read the report.
FixedText fixedText(double value, int decimals) {
    FixedText text{};
    // One byte is held back for the terminator, because to_chars writes none.
    const auto written = std::to_chars(text.data(), text.data() + text.size() - 1, value,
                                       std::chars_format::fixed, decimals);
    if (written.ec != std::errc()) {
        // A value too wide for 47 characters in fixed format is printed as "nan".
        return {'n', 'a', 'n', '\0'};
    }
    *written.ptr = '\0';
    return text;
}

}  // namespace

std::string stepReport(const Shell& shell) {
    // Nanoseconds since the steady clock's epoch, not wall time: only the differences between
    // lines mean anything.
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    const VehicleState& state = shell.state;
    const FixedText speed = fixedText(static_cast<double>(state.speedKmh), 3);
    const FixedText throttle = fixedText(static_cast<double>(state.pedals.throttle), 2);
    const FixedText brake = fixedText(static_cast<double>(state.pedals.brake), 2);
    // snprintf cuts off a line longer than 239 characters.
    char line[240];
    std::snprintf(line, sizeof line,
                  "zendrov: step at %lld ns rpm %d speed %s gear %d nitro %d throttle %d brake %d "
                  "pedals %s %s\n",
                  static_cast<long long>(now.count()), static_cast<int>(state.rpm), speed.data(),
                  static_cast<int>(state.gear), static_cast<int>(state.nitroReserve),
                  state.pedals.throttle >= 1.0f ? 1 : 0, state.pedals.brake >= 1.0f ? 1 : 0,
                  throttle.data(), brake.data());
    return line;
}

}  // namespace zendrov
