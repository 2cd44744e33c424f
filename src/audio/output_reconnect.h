#pragma once

// Keeps the sound going when its output goes away: once per frame it asks the mixer whether the
// output is still there; when it is not, it has the mixer open the default output again, at most
// twice a second, until that works, and says in the frame it does that everything on the output
// has to be set up again. It never waits: an attempt runs where the mixer puts it, and each frame
// only looks at how it stands.
//
// One line goes to standard error when the output is lost and one when it is back, however many
// attempts it took; the sound library's own log stays off (quietOpenAlLog).

#include <chrono>
#include <functional>
#include <optional>
#include <string_view>

#include "audio/sound_mixer.h"

namespace zendrov {

class OutputReconnect {
  public:
    using Clock = std::chrono::steady_clock;
    using ReportLine = std::function<void(std::string_view line)>;

    /// The least time from the start of one attempt to the start of the next.
    static constexpr std::chrono::milliseconds kAttemptInterval{500};

    static constexpr std::string_view kLostLine =
        "zendrov: die Tonausgabe ist weg; sie wird neu geöffnet";
    static constexpr std::string_view kBackLine = "zendrov: die Tonausgabe ist wieder da";
    /// For the start, when there is no output to lose.
    static constexpr std::string_view kNoOutputLine = "zendrov: keine Tonausgabe ließ sich öffnen";

    /// `clock` tells the time, `report` takes the lines; by default the steady clock and
    /// standard error.
    explicit OutputReconnect(std::function<Clock::time_point()> clock = Clock::now,
                             ReportLine report = reportOnStandardError);

    /// Once per frame. True in the one frame in which a lost output has been replaced by a new,
    /// empty one.
    bool outputReturned(SoundMixer& mixer);

    /// Hands `line` to where this object's lines go.
    void report(std::string_view line) const { report_(line); }

    /// Writes `line` and a line break to standard error.
    static void reportOnStandardError(std::string_view line);

  private:
    /// Starts an attempt when none runs and the last one began long enough ago.
    bool mayStartAttempt(Clock::time_point now) const;

    std::function<Clock::time_point()> clock_;
    ReportLine report_;
    bool lost_ = false;
    bool attemptRunning_ = false;
    std::optional<Clock::time_point> lastAttemptStart_;
};

}  // namespace zendrov
