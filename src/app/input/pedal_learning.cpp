/*
 * Finds a pedal's axis in a run of samples, maps a raw axis value to travel between its learned
 * rest and full values, and turns a learned pedal into text and back for the preferences.
 * learnPedalAxis measures each axis through movementOf, its largest departure from the first
 * sample; parsePedalAxis splits with takeField, reads with wholeInt and rejects values outside the
 * ranges the rest assumes.
 */
#include "app/input/pedal_learning.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>

#include "sim/number_conversion.h"

namespace zendrov {
namespace {

constexpr int kAxisLow = -32768;
constexpr int kAxisHigh = 32767;
/// SDL numbers a device's axes in a byte-sized range at most.
constexpr int kHighestAxis = 255;

struct Movement {
    int farthest = 0;
    int distance = 0;
};

// Distance is measured from the first sample in int, so 32767 minus -32768 does not overflow; the
// strict comparison keeps the earliest sample at the greatest distance.
Movement movementOf(const AxisSamples& samples, std::size_t axis) {
    const int start = samples.front()[axis];
    Movement movement{start, 0};
    for (const std::vector<int16_t>& sample : samples) {
        const int distance = std::abs(int{sample[axis]} - start);
        if (distance > movement.distance) {
            movement = {sample[axis], distance};
        }
    }
    return movement;
}

/// The whole of `text` as an int; nothing when it holds anything else or nothing.
std::optional<int> wholeInt(std::string_view text) {
    int value = 0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value);
    if (text.empty() || error != std::errc{} || end != last) {
        return std::nullopt;
    }
    return value;
}

/// The field of `text` up to the next space, taken off it with the space.
std::string_view takeField(std::string_view& text) {
    const std::size_t space = text.find(' ');
    const std::string_view field = text.substr(0, space);
    text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
    return field;
}

}  // namespace

std::optional<PedalAxis> learnPedalAxis(const AxisSamples& samples) {
    if (samples.empty()) {
        return std::nullopt;
    }
    const std::size_t axes = samples.front().size();
    for (const std::vector<int16_t>& sample : samples) {
        if (sample.size() != axes) {
            return std::nullopt;
        }
    }
    std::optional<std::size_t> moved;
    Movement most;
    for (std::size_t axis = 0; axis < axes; ++axis) {
        const Movement movement = movementOf(samples, axis);
        // The strict comparison lets the lower-numbered axis win a tie.
        if (movement.distance > most.distance) {
            moved = axis;
            most = movement;
        }
    }
    if (!moved || most.distance < kLeastPedalMovement) {
        return std::nullopt;
    }
    const int rest = samples.front()[*moved];
    const int fromRest = std::abs(samples.back()[*moved] - rest);
    // Example: rest 0 and farthest 32767 give distance 32767; a last value of 1600 gives 32000,
    // not above it, so the press is over, while 1700 gives 34000 and still counts as pressed.
    if (fromRest * kReleasedShareDivisor > most.distance) {
        return std::nullopt;  // still pressed
    }
    return PedalAxis{static_cast<int>(*moved), rest, most.farthest};
}

float pedalTravel(const PedalAxis& pedal, int raw) {
    if (pedal.full == pedal.rest) {
        return 0.0f;
    }
    // In double: any int the record may hold subtracts without overflow.
    const double travel =
        (static_cast<double>(raw) - pedal.rest) / (static_cast<double>(pedal.full) - pedal.rest);
    // Example: rest -32768, full 32767 and raw 0 give 32768/65535, about 0.5; inverted, with rest
    // 32767 and full -32768, raw -32768 gives 1.
    return toSingle(std::clamp(travel, 0.0, 1.0));
}

std::string pedalAxisText(const PedalAxis& pedal) {
    return std::to_string(pedal.axis) + ' ' + std::to_string(pedal.rest) + ' ' +
           std::to_string(pedal.full);
}

std::optional<PedalAxis> parsePedalAxis(std::string_view text) {
    // Exactly three numbers, one space between each two.
    if (std::count(text.begin(), text.end(), ' ') != 2) {
        return std::nullopt;
    }
    // takeField leaves the third number in text; an empty field, as from a leading space or two
    // spaces in a row, fails in wholeInt.
    const std::optional<int> axis = wholeInt(takeField(text));
    const std::optional<int> rest = wholeInt(takeField(text));
    const std::optional<int> full = wholeInt(text);
    if (!axis || !rest || !full || *axis < 0 || *axis > kHighestAxis || *rest < kAxisLow ||
        *rest > kAxisHigh || *full < kAxisLow || *full > kAxisHigh || *rest == *full) {
        return std::nullopt;
    }
    return PedalAxis{*axis, *rest, *full};
}

}  // namespace zendrov
