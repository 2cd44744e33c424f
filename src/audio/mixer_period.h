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

/// Samples per mixing period: 5.8 ms at 44.1 kHz, several periods in every frame up to 165 Hz.
inline constexpr int kMixerPeriodSamples = 256;

/// The configuration text OpenAL Soft is given: the short period, then `userConfiguration`.
std::string mixerConfiguration(std::string_view userConfiguration);

/// Points ALSOFT_CONF at an in-memory file holding mixerConfiguration() of the file it named
/// before. Must run before the first OpenAL call of the process, while no other thread reads the
/// environment. False, with the environment unchanged, when that cannot be done (the user's file
/// cannot be read, or no in-memory file can be made); the library's own period stays then.
bool requestShortMixerPeriod();

}  // namespace zendrov
