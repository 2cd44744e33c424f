#pragma once

// Learning a pedal from a joystick's axes, without SDL: while the user presses the pedal fully
// and lets it go, every step adds one sample of all axes; the axis that moved most is the pedal,
// its value before the press its rest and the value farthest from there its full travel. Rest and
// full travel may lie anywhere in the axis' range and either way round, so an inverted axis, one
// resting in the middle and two pedals sharing one axis in opposite directions all map alike.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zendrov {

/// One learned pedal: which axis, and its raw values at rest and at full travel.
struct PedalAxis {
    int axis = 0;  ///< index of the axis on its device
    int rest = 0;  ///< raw value with the pedal released, -32768 to 32767
    int full = 0;  ///< raw value with the pedal pressed fully, -32768 to 32767, never `rest`
    bool operator==(const PedalAxis&) const = default;
};

/// The least movement, in raw units, that counts as a press: a quarter of an axis' range, far
/// above the jitter of a pedal at rest or a stick brushed in passing.
constexpr int kLeastPedalMovement = 16384;
/// How near its rest the pedal must be again for the press to be over, as a share of its
/// movement (one twentieth).
constexpr int kReleasedShareDivisor = 20;

/// One sample per step, each holding every axis' raw value in the same order.
using AxisSamples = std::vector<std::vector<int16_t>>;

/// The pedal once it has been pressed by at least kLeastPedalMovement and let go back to near
/// where it started; nothing before that, or when the samples differ in their number of axes.
std::optional<PedalAxis> learnPedalAxis(const AxisSamples& samples);

/// How far the pedal is pressed at raw value `raw`: 0 at rest, 1 at full travel, linear between
/// and held at the ends beyond them (a combined axis' other pedal reads as this one's rest).
float pedalTravel(const PedalAxis& pedal, int raw);

/// "axis rest full", as the preferences keep a learned pedal.
std::string pedalAxisText(const PedalAxis& pedal);
/// The pedal from pedalAxisText's form; nothing for any other text or values out of range.
std::optional<PedalAxis> parsePedalAxis(std::string_view text);

}  // namespace zendrov
