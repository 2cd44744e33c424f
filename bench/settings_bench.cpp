// One settings load and one save, through the real file in a temporary directory.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "settings/settings_file.h"

namespace {

using namespace zendrov;

std::string settingsPathInTempDir() {
    // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array; each call
    // makes a fresh directory.
    char pattern[] = "/tmp/zendrov-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::abort();
    }
    return std::string(pattern) + "/" + kSettingsFileName;
}

void saveOnce(const std::string& path, const DriveSettings& settings) {
    auto writer = createSettingsFile(path);
    // Aborts when the open or the write fails, so a benchmark never times a failed save.
    if (!writer || !writeDriveSettings(std::move(*writer), settings)) {
        std::abort();
    }
}

void BM_LoadSettings(benchmark::State& state) {
    const std::string path = settingsPathInTempDir();
    // The load needs a file on disk, written once before timing starts.
    saveOnce(path, defaultDriveSettings());
    for (auto _ : state) {
        benchmark::DoNotOptimize(loadDriveSettings(path));
    }
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_LoadSettings);

void BM_SaveSettings(benchmark::State& state) {
    const std::string path = settingsPathInTempDir();
    const DriveSettings settings = defaultDriveSettings();
    // Each iteration rewrites the same file at path.
    for (auto _ : state) {
        saveOnce(path, settings);
    }
    // Removes the whole temporary directory, not just the settings file in it.
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_SaveSettings);

}  // namespace

BENCHMARK_MAIN();
