#pragma once

// The sound sets joined to a running shell: the "Motor" menu, the set to start with (from
// --motor, else the one remembered), the choice remembered in the program's preferences, the
// switch between two steps of the frame, and the "Fehler" box for a chosen set that cannot play.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/window/display_probe.h"

namespace zendrov {

struct Shell;

/// The preference that keeps the chosen set's folder name ("" for the built-in V12).
inline constexpr char kMotorPreference[] = "motor/ordner";

struct SoundSetOptions {
    /// Where sets are found, the user's place first.
    std::vector<std::filesystem::path> places;
    /// The folder name from --motor, if given.
    std::optional<std::string> commandLineFolder;
};

SoundSetOptions soundSetOptions(const CommandLine& commandLine,
                                const EnvironmentReader& environment);

/// Whether the run starts with a set rather than the built-in V12 (as far as can be told before
/// the sets are found): the engine then starts with silentSoundBank() (sound_set_switch.h).
bool startsWithASet(const SoundSetOptions& options);

/// Needs the shell started up, with its main window and audio. Fills the "Motor" menu and starts
/// looking for the sets and decoding the one to start with, away from the frames; the frames
/// take them when they are ready.
void attachSoundSets(Shell& shell, const SoundSetOptions& options, std::FILE* errors = stderr);

/// Writes the built-in V12 as a sound set into `folder` for --motor-exportieren, with one line on
/// `output` or, failing, on `errors`. True when it was written.
bool exportBuiltInMotor(const std::string& folder, std::FILE* output, std::FILE* errors);

}  // namespace zendrov
