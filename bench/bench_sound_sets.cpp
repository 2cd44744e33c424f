// What choosing a sound set costs the program's thread, the part a frame may wait for: handing a
// decoded bank to the engine audio (the old loops stopped, the new ones loaded into OpenAL Soft's
// null output and started at the engine speed), drawing the badge on both dials, and looking for
// the sets again when the menu opens. The decoding itself runs on a thread of its own and is timed
// apart, for the template of the built-in V12.

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <variant>

#include "audio/engine_audio.h"
#include "audio/sound_sets/sound_set_discovery.h"
#include "audio/sound_sets/sound_set_export.h"
#include "audio/sound_sets/sound_set_folder.h"
#include "dashboard/dashboard.h"
#include "settings/program_preferences.h"
#include "sim/drive_settings.h"

namespace zendrov {
namespace {

namespace fs = std::filesystem;

// The template written once into a folder of its own, as a user would install it.
const fs::path& templateFolder() {
    static const fs::path folder = [] {
        const fs::path place = fs::temp_directory_path() / "zendrov-bench-sets";
        writeSetFiles(place / "vorlage", builtInSetFiles());
        return place / "vorlage";
    }();
    return folder;
}

std::shared_ptr<const SoundBank> templateBank() {
    return std::get<std::shared_ptr<const SoundBank>>(loadSoundBank(templateFolder()));
}

void BM_DecodeTemplate(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(loadSoundBank(templateFolder()));
    }
}
BENCHMARK(BM_DecodeTemplate)->Unit(benchmark::kMillisecond);

// Between the template and the built-in V12, the engine at 4000 rpm on load.
void BM_SwitchBank(benchmark::State& state) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    const auto mixer = createOpenAlMixer();
    mixer->open();
    const DriveSettings settings = defaultDriveSettings();
    EngineAudio audio(*mixer, settings);
    audio.loadSounds();
    audio.startEngineSound();
    VehicleState engine;
    engine.rpm = 4000;
    engine.throttle = 1;
    for (int i = 0; i < 10; ++i) {
        audio.updateEngineSound(engine, settings);
    }
    const std::shared_ptr<const SoundBank> banks[] = {templateBank(), builtInSoundBank()};
    int turn = 0;
    for (auto _ : state) {
        audio.useSoundBank(banks[turn++ % 2]);
    }
}
BENCHMARK(BM_SwitchBank)->Unit(benchmark::kMillisecond);

// The argument is the device pixel ratio in hundredths.
void BM_DrawBadge(benchmark::State& state) {
    Dashboard dashboard;
    loadDashboardImages(dashboard);
    DrawingSurface surface;
    initDrawingSurface(surface);
    useDeviceRatio(surface, dashboard, static_cast<double>(state.range(0)) / 100.0);
    int turn = 0;
    for (auto _ : state) {
        useBadge(dashboard, turn++ % 2 == 0 ? QStringLiteral("V8") : QStringLiteral("12"));
    }
}
BENCHMARK(BM_DrawBadge)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// The choice written into the program's preferences, as the menu does on every choice.
void BM_RememberChoice(benchmark::State& state) {
    int turn = 0;
    for (auto _ : state) {
        auto preferences = programPreferences();
        preferences->setValue(QStringLiteral("motor/ordner"),
                              turn++ % 2 == 0 ? QStringLiteral("v8") : QStringLiteral("vorlage"));
    }
}
BENCHMARK(BM_RememberChoice)->Unit(benchmark::kMillisecond);

void BM_FindSets(benchmark::State& state) {
    const fs::path place = templateFolder().parent_path();
    for (auto _ : state) {
        benchmark::DoNotOptimize(findSoundSets({place}));
    }
}
BENCHMARK(BM_FindSets)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zendrov

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The preferences of a folder of the benchmark's own, never the user's.
    setenv("XDG_CONFIG_HOME",
           (std::filesystem::temp_directory_path() / "zendrov-bench-config").c_str(), 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
