#include "audio/sound_sets/sound_set_export.h"

#include <fstream>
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

std::string loopFileName(const VoiceLayer& layer) {
    return std::string(layer.onLoad ? "last_" : "schub_") +
           std::to_string(kVoiceRpms[static_cast<std::size_t>(layer.speed)]) + ".wav";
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
        name[0] = static_cast<char>(name[0] - 'A' + 'a');
        name += ".wav";
        ini += std::string(key) + " = " + name + "\n";
        files.push_back({name, builtInSoundImage(sound)});
    }
    files.insert(files.begin(), SetFile{kMotorIniName, textBytes(ini)});
    return files;
}

std::string writeSetFiles(const fs::path& folder, const std::vector<SetFile>& files) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder)) {
        return "der Ordner „" + folder.string() + "“ lässt sich nicht anlegen";
    }
    for (const SetFile& file : files) {
        const fs::path path = folder / file.name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.bytes.data()),
                  static_cast<std::streamsize>(file.bytes.size()));
        out.close();
        if (!out) {
            return "„" + path.string() + "“ lässt sich nicht schreiben";
        }
    }
    return {};
}

}  // namespace zendrov
