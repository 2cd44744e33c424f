/*
 * Joins the sound sets to a started shell and serves --motor-exportieren. soundSetOptions gathers
 * the places to search and the --motor folder. attachSoundSets gives a SoundSetSwitch a finder
 * over those places and a loader, routes its failures back through a queued connection, and fills
 * the Motor menu, which writes each choice to the preferences. It then lets the switch pick the
 * starting set from the command line or the remembered folder.
 */
#include "app/shell_sound_sets.h"

#include <utility>

#include <QMessageBox>
#include <QPointer>

#include "app/shell.h"
#include "app/sound_set_switch.h"
#include "app/window/failure_box.h"
#include "app/window/main_window.h"
#include "app/window/motor_menu.h"
#include "audio/sound_sets/sound_set_discovery.h"
#include "audio/sound_sets/sound_set_export.h"
#include "settings/preference_writer.h"
#include "settings/program_preferences.h"

namespace zendrov {
namespace {

// This is read fresh from the program preferences on each call, and is empty when the key was
// never written.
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

bool startsWithASet(const SoundSetOptions& options) {
    // A --motor folder, once given, decides alone even when empty: an empty name starts with the
    // built-in V12 whatever is remembered.
    return options.commandLineFolder ? !options.commandLineFolder->empty()
                                     : !rememberedFolder().empty();
}

void attachSoundSets(Shell& shell, const SoundSetOptions& options, std::FILE* errors) {
    // The list is copied so that the finder lambda owns its places after `options` is gone.
    std::vector<std::filesystem::path> places = options.places;
    shell.soundSets = std::make_unique<SoundSetSwitch>(
        *shell.audio, shell.dashboard.get(),
        [places = std::move(places)](const std::stop_token& stop) {
            return findSoundSets(places, stop);
        },
        [](const std::filesystem::path& folder, const std::stop_token& stop) {
            return loadSoundBank(folder, stop);
        },
        errors);
    SoundSetSwitch& sets = *shell.soundSets;
    // Shown from the event loop, never in the middle of a frame's steps, and in the box of a
    // running program, so that the frames go on behind it.
    QObject::connect(
        &sets, &SoundSetSwitch::failed, shell.mainWindow.get(),
        [&shell, box = QPointer<QMessageBox>()](const QString& message) mutable {
            if (shell.platform.showFailure) {
                shell.platform.showFailure(message);
            } else {
                showFailureBox(box, *shell.mainWindow, message);
            }
        },
        Qt::QueuedConnection);
    new MotorMenu(*shell.mainWindow->motorMenu(), sets,
                  [&preferences = *shell.preferences](const std::string& folderName) {
                      preferences.write(QString::fromLatin1(kMotorPreference),
                                        QString::fromStdString(folderName));
                  });
    sets.chooseAtStart(options.commandLineFolder, rememberedFolder());
}

bool exportBuiltInMotor(const std::string& folder, std::FILE* output, std::FILE* errors) {
    if (folder.empty()) {
        std::fputs("zendrov: --motor-exportieren braucht einen Ordner\n", errors);
        return false;
    }
    // writeSetFiles reports trouble as text, empty on success, so either outcome ends in one
    // "zendrov:" line.
    const std::string problem = writeSetFiles(folder, builtInSetFiles());
    if (!problem.empty()) {
        std::fputs(("zendrov: " + problem + "\n").c_str(), errors);
        return false;
    }
    std::fputs(
        ("zendrov: der eingebaute V12 wurde als Motor nach „" + folder + "“ geschrieben\n").c_str(),
        output);
    return true;
}

}  // namespace zendrov
