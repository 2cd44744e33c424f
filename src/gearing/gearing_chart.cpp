/*
 * Turns drive settings into the numbers of the gearing chart: one line per gear from standstill to
 * the engine speed the limiter lets full throttle reach, its top speed, the rev drop of each
 * up-shift, and round axes. An axle ratio of 0 or a tyre circumference of 0 or less stops all
 * lines with one note; a gear with ratio 0 or no finite positive top speed is skipped with a note;
 * a limiter the engine cannot reach in any gear clears every line. Peak engine speed, road speed
 * and rev matching come from the drivetrain functions, and the axes are sized last from what the
 * lines reach.
 */
#include "gearing/gearing_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "sim/drivetrain.h"
#include "sim/simulation_constants.h"

namespace zendrov {
namespace {

// Room above the largest value on each axis, so that a line never ends at the frame.
constexpr double kAxisHeadroom = 1.08;
// About this many ticks on an axis.
constexpr double kTicksPerAxis = 6.0;
// An axis never ends below these, so a chart of tiny values still has a scale.
constexpr double kLeastSpeedAxisKmh = 10.0;
// Both least values are positive, so every axis end and tick from setAxis is positive.
constexpr double kLeastRpmAxis = 1000.0;

// A round tick distance (1, 2 or 5 times a power of ten) that splits `span` into about
// kTicksPerAxis parts.
double tickFor(double span) {
    // Example: span 108 gives raw 18, power 10, and the first factor with 18 <= factor * 10 is 2,
    // so the tick is 20. Raw 60 passes 1, 2 and 5 and gives 100.
    const double raw = span / kTicksPerAxis;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (raw <= factor * power) {
            return factor * power;
        }
    }
    return 10.0 * power;
}

void setAxis(double largest, double least, double& end, double& tick) {
    const double span = std::max(largest * kAxisHeadroom, least);
    tick = tickFor(span);
    // Example: largest 180 km/h gives span 194.4, tick 50 and end ceil(3.888) * 50 = 200. Largest
    // 0 gives span 10, tick 2 and end 10.
    end = std::ceil(span / tick) * tick;
}

// Gives "<gear>. Gang: <what>".
std::string gearNote(int gear, const char* what) {
    return std::to_string(gear) + ". Gang: " + what;
}

}  // namespace

GearingChart gearingChart(const DriveSettings& settings) {
    GearingChart chart;
    chart.rpmLimit = settings.rpmLimit;
    // Exact float comparison: only a ratio of exactly 0 stops the lines; the else means at most
    // one of these two notes.
    if (settings.axleRatio == 0.0f) {
        chart.notes.emplace_back("Achsgetriebe 0 teilt durch null: keine Linien");
    } else if (settings.tyreCircumferenceMm <= 0) {
        chart.notes.emplace_back("Reifenumfang " + std::to_string(settings.tyreCircumferenceMm) +
                                 " mm: keine Linien");
    }
    // Either note above skips the gear loop entirely, leaving no lines.
    const bool wheelsTurn = chart.notes.empty();
    bool limitReachable = true;
    for (int gear = 1; gear <= kGearCount && wheelsTurn; ++gear) {
        const float ratio = gearRatioOf(settings, gear);
        const std::optional<int32_t> peak = limiterPeakRpm(gear, settings);
        // One unreachable gear ends the loop; lines and notes already made for lower gears are
        // handled below.
        if (!peak) {
            limitReachable = false;
            break;
        }
        if (ratio == 0.0f) {
            chart.notes.push_back(gearNote(gear, "Übersetzung 0 teilt durch null, keine Linie"));
            continue;
        }
        const float topSpeed = roadSpeedKmh(*peak, ratio, settings);
        if (!std::isfinite(topSpeed) || topSpeed <= 0.0f) {
            chart.notes.push_back(gearNote(gear, "ergibt keine Linie"));
            continue;
        }
        chart.lines.push_back(GearLine{gear, ratio, *peak, topSpeed, std::nullopt});
    }
    if (!limitReachable) {
        chart.notes.push_back("Drehzahlbegrenzung " + std::to_string(settings.rpmLimit) +
                              " U/min: der Motor erreicht sie nicht, keine Linien");
        // Earlier lines go, but notes for earlier gears stay with the limiter note.
        chart.lines.clear();
    }
    // Only neighbouring gears that both have lines get a drop; a skipped gear breaks the pair.
    for (std::size_t i = 0; i + 1 < chart.lines.size(); ++i) {
        GearLine& line = chart.lines[i];
        if (chart.lines[i + 1].gear == line.gear + 1) {
            line.rpmAfterUpShift = revMatchedRpm(line.topRpm, line.ratio, chart.lines[i + 1].ratio);
        }
    }
    double fastest = 0.0;
    // Starts at the top of the limiter band so the band always fits on the engine speed axis, and
    // at no less than 0.
    double highestRpm = std::max(
        0.0, static_cast<double>(settings.rpmLimit) + SimulationConstants::limiterHalfBand);
    for (const GearLine& line : chart.lines) {
        fastest = std::max(fastest, static_cast<double>(line.topSpeedKmh));
        highestRpm = std::max(highestRpm, static_cast<double>(line.topRpm));
        if (line.rpmAfterUpShift) {
            highestRpm = std::max(highestRpm, static_cast<double>(*line.rpmAfterUpShift));
        }
    }
    setAxis(fastest, kLeastSpeedAxisKmh, chart.axes.speedEndKmh, chart.axes.speedTickKmh);
    setAxis(highestRpm, kLeastRpmAxis, chart.axes.rpmEnd, chart.axes.rpmTick);
    return chart;
}

// Linear in speed: end 200 km/h, width 400, speed 50 gives left + 100.
double plotX(const PlotArea& area, const ChartAxes& axes, double speedKmh) {
    return area.left + area.width * speedKmh / axes.speedEndKmh;
}

// Inverted, since screen y grows downwards: rpm 0 at the bottom edge, rpmEnd at the top.
double plotY(const PlotArea& area, const ChartAxes& axes, double rpm) {
    return area.top + area.height * (1.0 - rpm / axes.rpmEnd);
}

// Each axis takes its tick together with its end, so a tick always belongs to the end it was
// chosen for.
ChartAxes sharedAxes(const ChartAxes& a, const ChartAxes& b) {
    ChartAxes axes = a;
    if (b.speedEndKmh > a.speedEndKmh) {
        axes.speedEndKmh = b.speedEndKmh;
        axes.speedTickKmh = b.speedTickKmh;
    }
    if (b.rpmEnd > a.rpmEnd) {
        axes.rpmEnd = b.rpmEnd;
        axes.rpmTick = b.rpmTick;
    }
    return axes;
}

// Example: (1.5, 1) gives "1,5"; there is no thousands separator, so 6000 gives "6000".
std::string germanNumber(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string result(text);
    std::replace(result.begin(), result.end(), '.', ',');
    return result;
}

}  // namespace zendrov
