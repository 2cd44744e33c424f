#include "app/settings_location.h"

#include <sys/stat.h>

#include <filesystem>

#include "settings/settings_file.h"

namespace zendrov {
namespace {

bool isAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

// Makes `folder` and any missing folder above it, each private to the user.
void makeFolder(const std::filesystem::path& folder) {
    std::filesystem::path partial;
    for (const std::filesystem::path& part : folder) {
        partial /= part;
        ::mkdir(partial.c_str(), 0700);  // an existing folder is fine; a failure shows on save
    }
}

// The folder for the settings file in the configuration folder; empty when neither
// XDG_CONFIG_HOME nor HOME gives an absolute path.
std::string configFolderFor(const EnvironmentReader& environment) {
    // Relative values are invalid by the base-directory convention and are ignored.
    std::string base = environment("XDG_CONFIG_HOME");
    if (!isAbsolute(base)) {
        const std::string home = environment("HOME");
        if (!isAbsolute(home)) {
            return {};
        }
        base = (std::filesystem::path(home) / ".config").string();
    }
    return (std::filesystem::path(base) / "zendrov").string();
}

}  // namespace

std::string settingsFilePath(bool inConfigFolder, const EnvironmentReader& environment) {
    if (!inConfigFolder) {
        return kSettingsFileName;
    }
    const std::string folder = configFolderFor(environment);
    if (folder.empty()) {
        return kSettingsFileName;
    }
    makeFolder(folder);
    return (std::filesystem::path(folder) / kSettingsFileName).string();
}

}  // namespace zendrov
