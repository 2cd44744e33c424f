/*
 * Builds the template set in memory and writes it to disk. builtInSetFiles turns each built-in
 * voice layer into a loop file and a Schicht line, adds the three effect sounds under their keys,
 * and puts the finished Motor.ini text at the front. writeSetFiles then refuses any target that is
 * not an empty or missing folder and creates each file with O_EXCL, so nothing already there is
 * overwritten.
 */
#include "audio/sound_sets/sound_set_export.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "audio/built_in_sounds.h"
#include "audio/engine_voice.h"
#include "audio/sound_sets/sound_set_folder.h"

namespace zendrov {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> textBytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// The load or overrun prefix and the layer's speed in rpm: a load layer whose speed maps to 900
// rpm would be named last_900.wav, and its Schicht line uses the same name.
std::string loopFileName(const VoiceLayer& layer) {
    return std::string(layer.onLoad ? "last_" : "schub_") +
           std::to_string(kVoiceRpms[static_cast<std::size_t>(layer.speed)]) + ".wav";
}

// Writes `bytes` into a file that must not exist yet: one that appeared meanwhile (another
// export, the user copying in) stays as it is. False when the file is there or the write fails.
bool writeNewFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    // O_EXCL fails on an existing file and O_NOFOLLOW on a symbolic link at the path, so neither
    // is written through.
    const int descriptor =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (descriptor < 0) {
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        // An interrupted write is retried, and a short write goes round again for the rest.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            ::close(descriptor);
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    // A failing close counts as a failed write.
    return ::close(descriptor) == 0;
}

}  // namespace

std::vector<SetFile> builtInSetFiles() {
    std::string ini =
        "; Der eingebaute V12 als Vorlage für einen eigenen Motor. Jede Schicht ist eine\n"
        "; Schleife bei gleichbleibender Drehzahl, unter Last oder im Schub.\n"
        "Name = V12 (Vorlage)\n"
        "Abzeichen = V12\n"
        "Zylinder = 12\n"
        "Takte = 4\n";
    std::vector<SetFile> files;
    // Each layer's loop file and its Schicht line come from the same name, so the ini names only
    // files that are in the list.
    for (const VoiceLayer& layer : kVoiceLayers) {
        ini += "Schicht = " + loopFileName(layer) + ", " +
               std::to_string(kVoiceRpms[static_cast<std::size_t>(layer.speed)]) + ", " +
               (layer.onLoad ? "Last" : "Schub") + "\n";
        files.push_back({loopFileName(layer), builtInSoundImage(layer.sound)});
    }
    const std::pair<const char*, int> effects[] = {{"Hochschalten", kShiftUpSound},
                                                   {"Runterschalten", kShiftDownSound},
                                                   {"Nitro", kNitroSound}};
    for (const auto& [key, sound] : effects) {
        std::string name(key);
        // Lowers the first letter by ASCII arithmetic, which works because each key starts with an
        // upper-case letter: Hochschalten gives hochschalten.wav.
        name[0] = static_cast<char>(name[0] - 'A' + 'a');
        name += ".wav";
        ini += std::string(key) + " = " + name + "\n";
        files.push_back({name, builtInSoundImage(sound)});
    }
    // Inserted only now, once every Schicht and effect line has been added to the text.
    files.insert(files.begin(), SetFile{kMotorIniName, textBytes(ini)});
    return files;
}

std::string writeSetFiles(const fs::path& folder, const std::vector<SetFile>& files) {
    // A user makes a set of their own by putting recordings in place of the template's under the
    // same names: writing again into a folder that holds anything could replace their work.
    std::error_code error;
    // A missing folder gives a status that does not exist, so it passes both checks and is created
    // below.
    const fs::file_status status = fs::status(folder, error);
    if (fs::exists(status) && !fs::is_directory(status)) {
        return "„" + folder.string() + "“ ist kein Ordner; es wurde nichts geschrieben";
    }
    if (fs::is_directory(status) && !fs::is_empty(folder, error)) {
        return "der Ordner „" + folder.string() + "“ ist nicht leer; es wurde nichts geschrieben";
    }
    error.clear();
    // An existing empty folder is no error here; the is_directory check then confirms that a
    // folder is really there.
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder)) {
        return "der Ordner „" + folder.string() + "“ lässt sich nicht anlegen";
    }
    for (const SetFile& file : files) {
        const fs::path path = folder / file.name;
        // Files are written in list order; at the first failure the rest are skipped, and those
        // already written stay.
        if (!writeNewFile(path, file.bytes)) {
            return "„" + path.string() + "“ lässt sich nicht schreiben";
        }
    }
    return {};
}

}  // namespace zendrov
