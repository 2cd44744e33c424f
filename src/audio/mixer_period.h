#pragma once

// OpenAL Soft mixes in periods of 1024 samples unless its configuration says otherwise: 43 periods
// a second at 44.1 kHz, fewer than a 60 Hz display has frames, so two sounds started in successive
// frames can land in one period and be heard as one. The library takes its period only from its
// configuration files (it ignores the context's refresh attribute), so the program hands it one
// more: a configuration that asks for a short period, followed by the file the user named in
// ALSOFT_CONF, if any, whose settings therefore still win.

#include <optional>
#include <string>
#include <string_view>

namespace zendrov {

/// Samples per mixing period: 8.3 ms at 44.1 kHz, 121 periods a second, so that every frame of a
/// 60 Hz display holds at least two and a sound started in each frame never shares a period with
/// the next start. No shorter: each period wakes the mixer thread, and at idle those wake-ups are
/// most of what the sound costs.
inline constexpr int kMixerPeriodSamples = 364;

/// The configuration text OpenAL Soft is given: the short period, then `userConfiguration`.
std::string mixerConfiguration(std::string_view userConfiguration);

/// Points ALSOFT_CONF at an in-memory file holding mixerConfiguration() of the file it named
/// before. Must run before the first OpenAL call of the process, while no other thread reads the
/// environment. False, with the environment unchanged, when that cannot be done (the user's file
/// cannot be read, or no in-memory file can be made); the library's own period stays then.
bool requestShortMixerPeriod();

}  // namespace zendrov
