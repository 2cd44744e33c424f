#pragma once

// Where sound sets are found: every folder under $XDG_DATA_HOME/zendrov/motoren/ (the user's own,
// ~/.local/share/... without the variable) and under /usr/share/zendrov/motoren/ (installed for
// everybody). A folder name found in both is the user's.

#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "audio/sound_sets/sound_set_folder.h"

namespace zendrov {

/// Folders checked under each place, the first by name; the rest are passed over, so that a
/// place holding thousands of folders costs no more than this many.
inline constexpr int kMostSetFolders = 100;

/// The places sets are found, the user's first; `environment` gives a variable's value or "".
std::vector<std::filesystem::path> soundSetPlaces(
    const std::function<std::string(const char*)>& environment);

/// Every set in `places`, checked, ordered by name; the first place wins a folder name found in
/// two. Nothing once `stop` asks, which it notices before each set.
std::vector<SoundSetEntry> findSoundSets(const std::vector<std::filesystem::path>& places,
                                         const std::stop_token& stop = {});

}  // namespace zendrov
