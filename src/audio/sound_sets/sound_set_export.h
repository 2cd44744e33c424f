#pragma once

// The built-in V12 written out as a sound set, for a user to start a set of their own from: its
// loops and effect sounds as the WAV files they are built from, and a Motor.ini naming them.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zendrov {

struct SetFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

/// Every file of the template, Motor.ini first.
std::vector<SetFile> builtInSetFiles();

/// Writes `files` into `folder`, made with its parents when missing. A folder that holds anything
/// already, or a path that is not a folder, is left exactly as it is, and so is any file that
/// appears in the folder while writing. Empty on success, else the German reason.
std::string writeSetFiles(const std::filesystem::path& folder, const std::vector<SetFile>& files);

}  // namespace zendrov
