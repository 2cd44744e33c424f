/*
 * Checks a file name from a set's Motor.ini in two passes. setPathProblem looks at the text alone;
 * setFile then resolves the name against the set's folder, following links, and checks where it
 * lands, what it is and how large it is. Each failure returns a German reason instead of a path.
 */
#include "audio/sound_sets/sound_set_paths.h"

#include <algorithm>
#include <system_error>

namespace zendrov {

namespace fs = std::filesystem;

std::string setPathProblem(std::string_view name) {
    if (name.empty()) {
        return "kein Dateiname";
    }
    const fs::path path(name);
    // A root directory alone also counts, so on Windows "/x" is refused even though is_absolute is
    // false for it there.
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) {
        return "„" + std::string(name) + "“ ist ein absoluter Pfad";
    }
    // Each element is checked on its own, so "a/../b" is refused at its ".." even though it would
    // resolve inside.
    for (const fs::path& part : path) {
        if (part == "..") {
            return "„" + std::string(name) + "“ verlässt den Ordner des Motors";
        }
    }
    return {};
}

std::variant<fs::path, std::string> setFile(const fs::path& setFolder, std::string_view name) {
    if (std::string problem = setPathProblem(name); !problem.empty()) {
        return problem;
    }
    const std::string quoted = "„" + std::string(name) + "“";
    std::error_code error;
    const fs::path folder = fs::canonical(setFolder, error);
    if (error) {
        return std::string("der Ordner des Motors ist nicht lesbar");
    }
    // canonical needs the file to exist, so a missing file fails here.
    const fs::path file = fs::canonical(folder / fs::path(name), error);
    if (error) {
        return quoted + " fehlt";
    }
    // Both are canonical, so the file lies inside when the folder's parts start its own.
    const auto [folderEnd, fileAt] =
        std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    // Folder /s/m and file /s/m/a.wav leave parts of the file after the folder's end, so the file
    // is inside. /s/mx/a.wav stops at "mx", and /s/m itself leaves no part, so both are refused.
    if (folderEnd != folder.end() || fileAt == file.end()) {
        return quoted + " führt aus dem Ordner des Motors hinaus";
    }
    if (!fs::is_regular_file(file, error)) {
        return quoted + " ist keine Datei";
    }
    const std::uintmax_t size = fs::file_size(file, error);
    if (error) {
        return quoted + " ist nicht lesbar";
    }
    // The size is read from the resolved file, so a link to a larger target is still refused.
    if (size > kLargestRecordingBytes) {
        return quoted + " ist größer als 64 MB";
    }
    return file;
}

}  // namespace zendrov
