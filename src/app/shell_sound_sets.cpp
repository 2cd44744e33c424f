#include "app/shell_sound_sets.h"

#include <utility>

#include "app/shell.h"
#include "app/sound_set_switch.h"
#include "app/window/main_window.h"
#include "app/window/motor_menu.h"
#include "audio/sound_sets/sound_set_discovery.h"
#include "audio/sound_sets/sound_set_export.h"
#include "settings/preference_writer.h"
#include "settings/program_preferences.h"

namespace zendrov {
namespace {

std::string rememberedFolder() {
    return programPreferences()
        ->value(QString::fromLatin1(kMotorPreference), QString())
        .toString()
        .toStdString();
}

}  // namespace

SoundSetOptions soundSetOptions(const CommandLine& commandLine,
                                const EnvironmentReader& environment) {
    SoundSetOptions options;
    options.places = soundSetPlaces([&environment](const char* name) { return environment(name); });
    if (commandLine.motorFolder) {
        options.commandLineFolder = commandLine.motorFolder->toStdString();
    }
    return options;
}

std::string unknownMotorLine(const std::string& folderName) {
    return "zendrov: „" + folderName +
           "“ ist kein spielbarer Motor unter zendrov/motoren/; es gilt die gespeicherte Wahl\n";
}

void attachSoundSets(Shell& shell, const SoundSetOptions& options, std::FILE* errors) {
    std::vector<std::filesystem::path> places = options.places;
    shell.soundSets = std::make_unique<SoundSetSwitch>(
        *shell.audio, shell.dashboard.get(),
        [places = std::move(places)] { return findSoundSets(places); }, loadSoundBank, errors);
    SoundSetSwitch& sets = *shell.soundSets;
    bool started = false;
    if (options.commandLineFolder) {
        started = sets.choose(*options.commandLineFolder);
        if (!started) {
            std::fputs(unknownMotorLine(*options.commandLineFolder).c_str(), errors);
        }
    }
    if (!started) {
        const std::string remembered = rememberedFolder();
        if (!sets.choose(remembered)) {
            const SoundSetEntry* set = sets.findSet(remembered);
            std::fputs(fallBackLine(set != nullptr ? set->name : remembered,
                                    set != nullptr ? set->reasons.front() : "der Ordner fehlt")
                           .c_str(),
                       errors);
        }
    }
    sets.finishNow();
    new MotorMenu(*shell.mainWindow->motorMenu(), sets,
                  [&preferences = *shell.preferences](const std::string& folderName) {
                      preferences.write(QString::fromLatin1(kMotorPreference),
                                        QString::fromStdString(folderName));
                  });
}

bool exportBuiltInMotor(const std::string& folder, std::FILE* output, std::FILE* errors) {
    if (folder.empty()) {
        std::fputs("zendrov: --motor-exportieren braucht einen Ordner\n", errors);
        return false;
    }
    const std::string problem = writeSetFiles(folder, builtInSetFiles());
    if (!problem.empty()) {
        std::fputs(("zendrov: " + problem + "\n").c_str(), errors);
        return false;
    }
    std::fputs(("zendrov: der eingebaute V12 steht als Motor in „" + folder + "“\n").c_str(),
               output);
    return true;
}

}  // namespace zendrov
