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

std::optional<int> parseInt(std::string_view& text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end == text.data()) {
        return std::nullopt;
    }
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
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
    return toSingle(std::clamp(travel, 0.0, 1.0));
}

std::string pedalAxisText(const PedalAxis& pedal) {
    return std::to_string(pedal.axis) + ' ' + std::to_string(pedal.rest) + ' ' +
           std::to_string(pedal.full);
}

std::optional<PedalAxis> parsePedalAxis(std::string_view text) {
    const std::optional<int> axis = parseInt(text);
    const std::optional<int> rest = parseInt(text);
    const std::optional<int> full = parseInt(text);
    if (!axis || !rest || !full || !text.empty() || *axis < 0 || *axis > kHighestAxis ||
        *rest < kAxisLow || *rest > kAxisHigh || *full < kAxisLow || *full > kAxisHigh ||
        *rest == *full) {
        return std::nullopt;
    }
    return PedalAxis{*axis, *rest, *full};
}

}  // namespace zendrov
