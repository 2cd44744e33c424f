/*
 * Accumulates presents and simulation steps for FrameStatistics and formats them as one-line
 * reports in fixed stack buffers. notePresent is called once per present; the first call only
 * fixes the start, on both the steady and the wall clock, and its steps are not counted, so frames
 * and steps cover the same span.
 */
#include "app/frame_statistics.h"

#include <cstdio>

namespace zendrov {
namespace {

double secondsBetween(FrameStatistics::Clock::time_point from,
                      FrameStatistics::Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// `count` events after the first present, per second up to the last one.
double ratePerSecond(int64_t count, const FrameStatistics& statistics) {
    const double seconds = secondsBetween(statistics.firstPresent, statistics.lastPresent);
    // Zero with a single present or a span of no time, so the division below never sees zero
    // seconds.
    if (statistics.presents < 2 || seconds <= 0.0) {
        return 0.0;
    }
    return static_cast<double>(count) / seconds;
}

std::string rateReport(int64_t count, const char* what, double perSecond,
                       const FrameStatistics& statistics) {
    char line[128];
    // snprintf cuts the line to fit the 128-byte buffer instead of writing past it.
    std::snprintf(line, sizeof line, "zendrov: %lld %s in %.3f s, %.2f per second",
                  static_cast<long long>(count), what,
                  secondsBetween(statistics.firstPresent, statistics.lastPresent), perSecond);
    return line;
}

}  // namespace

void FrameStatistics::notePresent(Clock::time_point now, int steps) {
    if (presents == 0) {
        firstPresent = now;
        firstPresentWallClock = std::chrono::system_clock::now();
    } else {
        stepsAfterFirstPresent += steps;
    }
    lastPresent = now;
    ++presents;
}

double FrameStatistics::perSecond() const {
    // Presents minus one are the intervals between them: 601 presents over 10 s give 60 per
    // second.
    return ratePerSecond(presents - 1, *this);
}

double FrameStatistics::stepsPerSecond() const {
    return ratePerSecond(stepsAfterFirstPresent, *this);
}

std::string frameRateReport(const FrameStatistics& statistics) {
    return rateReport(statistics.presents, "frames", statistics.perSecond(), statistics);
}

std::string stepRateReport(const FrameStatistics& statistics) {
    return rateReport(statistics.stepsAfterFirstPresent, "simulation steps",
                      statistics.stepsPerSecond(), statistics);
}

std::string firstPresentReport(const FrameStatistics& statistics) {
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(
        statistics.firstPresentWallClock.time_since_epoch());
    char line[96];
    std::snprintf(line, sizeof line, "zendrov: first present at %lld ns",
                  static_cast<long long>(sinceEpoch.count()));
    return line;
}

}  // namespace zendrov
