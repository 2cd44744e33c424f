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

std::vector<SoundSetEntry> findSoundSets(const std::vector<fs::path>& places,
                                         const std::stop_token& stop) {
    std::vector<SoundSetEntry> sets;
    std::set<std::string> folderNames;
    for (const fs::path& place : places) {
        // Every name is read (cheap), and the first folders by name are checked (what costs):
        // the same folders give the same menu in whatever order the file system lists them, and
        // files lying beside the folders take no set's place.
        std::vector<fs::path> folders;
        std::error_code error;
        for (fs::directory_iterator it(place, error), end; !error && it != end;
             it.increment(error)) {
            if (it->is_directory(error)) {
                folders.push_back(it->path());
            }
        }
        std::sort(folders.begin(), folders.end());
        if (folders.size() > static_cast<std::size_t>(kMostSetFolders)) {
            folders.resize(static_cast<std::size_t>(kMostSetFolders));
        }
        for (const fs::path& folder : folders) {
            if (stop.stop_requested()) {
                return {};
            }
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
