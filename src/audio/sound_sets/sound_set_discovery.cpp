#include "audio/sound_sets/sound_set_discovery.h"

#include <algorithm>
#include <set>
#include <system_error>

namespace zendrov {

namespace fs = std::filesystem;

std::vector<fs::path> soundSetPlaces(const std::function<std::string(const char*)>& environment) {
    std::vector<fs::path> places;
    const fs::path dataHome(environment("XDG_DATA_HOME"));
    const fs::path home(environment("HOME"));
    // A relative XDG_DATA_HOME is to be ignored, as the XDG rules say.
    if (dataHome.is_absolute()) {
        places.push_back(dataHome / "zendrov" / "motoren");
    } else if (home.is_absolute()) {
        places.push_back(home / ".local" / "share" / "zendrov" / "motoren");
    }
    places.emplace_back("/usr/share/zendrov/motoren");
    return places;
}

std::vector<SoundSetEntry> findSoundSets(const std::vector<fs::path>& places) {
    std::vector<SoundSetEntry> sets;
    std::set<std::string> folderNames;
    for (const fs::path& place : places) {
        std::vector<fs::path> folders;
        std::error_code error;
        int looked = 0;
        for (fs::directory_iterator it(place, error), end;
             !error && it != end && looked < kMostSetFolders; it.increment(error), ++looked) {
            if (it->is_directory(error)) {
                folders.push_back(it->path());
            }
        }
        // The order a folder is read in is the file system's; sorted, the same folders give the
        // same menu.
        std::sort(folders.begin(), folders.end());
        for (const fs::path& folder : folders) {
            if (folderNames.insert(folder.filename().string()).second) {
                sets.push_back(checkSoundSet(folder));
            }
        }
    }
    std::stable_sort(sets.begin(), sets.end(),
                     [](const auto& a, const auto& b) { return a.name < b.name; });
    return sets;
}

}  // namespace zendrov
