#include "app/frame_statistics.h"

#include <cstdio>

namespace zendrov {
namespace {

double secondsBetween(FrameStatistics::Clock::time_point from,
                      FrameStatistics::Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

void FrameStatistics::notePresent(Clock::time_point now) {
    if (presents == 0) {
        firstPresent = now;
        firstPresentWallClock = std::chrono::system_clock::now();
    }
    lastPresent = now;
    ++presents;
}

double FrameStatistics::perSecond() const {
    const double seconds = secondsBetween(firstPresent, lastPresent);
    if (presents < 2 || seconds <= 0.0) {
        return 0.0;
    }
    return static_cast<double>(presents - 1) / seconds;
}

std::string frameRateReport(const FrameStatistics& statistics) {
    char line[128];
    std::snprintf(line, sizeof line, "zendrov: %lld frames in %.3f s, %.2f per second",
                  static_cast<long long>(statistics.presents),
                  secondsBetween(statistics.firstPresent, statistics.lastPresent),
                  statistics.perSecond());
    return line;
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
