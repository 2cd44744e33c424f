#pragma once

// The sound sets joined to a running shell: the "Motor" menu, the set to start with (from
// --motor, else the one remembered), the choice remembered in the program's preferences, and the
// switch between two steps of the frame.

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

/// Needs the shell started up, with its main window and audio. Chooses the set to start with and
/// waits for it (before the first frame), and fills the "Motor" menu.
void attachSoundSets(Shell& shell, const SoundSetOptions& options, std::FILE* errors = stderr);

/// The line when --motor names no usable set.
std::string unknownMotorLine(const std::string& folderName);

/// Writes the built-in V12 as a sound set into `folder` for --motor-exportieren, with one line on
/// `output` or, failing, on `errors`. True when it was written.
bool exportBuiltInMotor(const std::string& folder, std::FILE* output, std::FILE* errors);

}  // namespace zendrov
