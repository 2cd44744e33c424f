#pragma once

// What the gearing chart shows, as numbers: engine speed against road speed, one straight line per
// gear from standstill up to the engine speed full throttle reaches against the limiter, the drop
// of an up-shift there to the next gear at the same road speed, and each gear's top speed. All of
// it comes from the drivetrain's own rules (its road speed, its throttle and limiter, its rev
// matching), so the chart shows what the car does. Gears whose values give no finite line (a ratio
// of 0 divides by zero, a limit the engine cannot reach) are left out with a German note.
// No Qt here; gearing_chart_painter draws it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/drive_settings.h"

namespace zendrov {

struct GearLine {
    /// 1 to 6.
    int gear = 0;
    /// The gear's ratio, as the settings hold it.
    float ratio = 0.0f;
    /// The highest engine speed full throttle reaches in this gear, revolutions per minute.
    int32_t topRpm = 0;
    /// The road speed at topRpm, km/h: the gear's top speed at the limiter.
    float topSpeedKmh = 0.0f;
    /// Engine speed after an up-shift at topRpm, revolutions per minute; gears 1 to 5 only, and
    /// only where the next gear has a line too.
    std::optional<int32_t> rpmAfterUpShift;
};

/// The axes' ends, round numbers a little past the largest value drawn, and the distance between
/// two ticks: road speed in km/h, engine speed in revolutions per minute.
struct ChartAxes {
    double speedEndKmh = 0.0;
    double speedTickKmh = 0.0;
    double rpmEnd = 0.0;
    double rpmTick = 0.0;
};

struct GearingChart {
    /// The gears that have a line, in gear order.
    std::vector<GearLine> lines;
    /// One short German sentence per value that gives no line.
    std::vector<std::string> notes;
    /// Revolutions per minute; the limiter band is rpmLimit +- 200.
    int32_t rpmLimit = 0;
    ChartAxes axes;
};

/// The chart for `settings`.
GearingChart gearingChart(const DriveSettings& settings);

/// The plot area in pixels (device-independent) and where a road speed and an engine speed lie
/// in it: speed 0 at the left edge, the speed axis's end at the right; engine speed 0 at the
/// bottom, the engine speed axis's end at the top.
struct PlotArea {
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;
};

double plotX(const PlotArea& area, const ChartAxes& axes, double speedKmh);
double plotY(const PlotArea& area, const ChartAxes& axes, double rpm);

/// Axes that hold both charts' values: the longer of each.
ChartAxes sharedAxes(const ChartAxes& a, const ChartAxes& b);

/// "1,23" style numbers for the German texts of the chart: `decimals` after a comma.
std::string germanNumber(double value, int decimals);

}  // namespace zendrov
