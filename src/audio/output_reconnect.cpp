/*
 * Tracks a lost output across frames with two latches, lost_ and attemptRunning_, and the start
 * time of the last attempt; outputReturned alone changes them, through the mixer's outputConnected
 * and reopenOutput.
 */
#include "audio/output_reconnect.h"

#include <cstdio>
#include <utility>

namespace zendrov {

OutputReconnect::OutputReconnect(std::function<Clock::time_point()> clock, ReportLine report)
    : clock_(std::move(clock)), report_(std::move(report)) {}

void OutputReconnect::reportOnStandardError(std::string_view line) {
    // The string_view need not end in a null byte, so the precision argument bounds how much is
    // printed.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

bool OutputReconnect::mayStartAttempt(Clock::time_point now) const {
    return !lastAttemptStart_ || now - *lastAttemptStart_ >= kAttemptInterval;
}

bool OutputReconnect::outputReturned(SoundMixer& mixer) {
    if (!lost_) {
        if (mixer.outputConnected()) {
            return false;
        }
        lost_ = true;
        report_(kLostLine);
    }
    if (!attemptRunning_) {
        const Clock::time_point now = clock_();
        if (!mayStartAttempt(now)) {
            return false;
        }
        lastAttemptStart_ = now;
        attemptRunning_ = true;
    }
    // The first call of an attempt starts it; later ones only look at how it stands.
    switch (mixer.reopenOutput()) {
        case ReopenProgress::Running:
            return false;
        // Failed frees the slot, but the next attempt still waits for kAttemptInterval from this
        // one's start: begun at 0 ms and failed at 200 ms, the next starts at the first frame from
        // 500 ms on.
        case ReopenProgress::Failed:
            attemptRunning_ = false;
            return false;
        case ReopenProgress::Reopened:
            attemptRunning_ = false;
            lost_ = false;
            report_(kBackLine);
            return true;
    }
    return false;
}

}  // namespace zendrov
