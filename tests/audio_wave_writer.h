#pragma once

// OpenAL Soft's wave-file writer as the default output: what the default device really puts out,
// read back from the file it writes. The writer runs in real time.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "audio/mixer_period.h"

namespace zendrov::test {

inline constexpr int kWaveOutputRate = 44100;

/// What one test wrote: the output as mono float samples, cut into the stretches that sounded.
struct Recording {
    std::vector<float> samples;
    std::vector<std::span<const float>> passages;
};

class WaveWriterTest : public testing::Test {
  protected:
    // OpenAL Soft reads its configuration once, at its first call in the process, so the wave
    // writer is chosen here, before any mixer exists, overriding the null output the tests
    // otherwise get. The file name stays the same for the life of the process.
    static void SetUpTestSuite() {
        namespace fs = std::filesystem;
        directory_ = fs::path(testing::TempDir()) / ("zendrov_wave_" + std::to_string(getpid()));
        fs::create_directories(directory_);
        const fs::path config = directory_ / "alsoft.conf";
        std::ofstream(config) << "[general]\n"
                                 "channels = mono\n"
                                 "sample-type = float32\n"
                                 "frequency = "
                              << kWaveOutputRate << "\n[wave]\nfile = " << outputFile().string()
                              << "\n";
        setenv("ALSOFT_CONF", config.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
        // As the program does at its start; the writer's settings above must still hold.
        ASSERT_TRUE(requestShortMixerPeriod());
    }

    static void TearDownTestSuite() {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }

    static std::filesystem::path outputFile() { return directory_ / "output.wav"; }

    /// The file the device wrote, once it is closed.
    static Recording readRecording() {
        Recording r;
        r.samples = readFloatSamples(outputFile());
        r.passages = soundingPassages(r.samples);
        // Kept for listening when asked for.
        if (const char* keep = std::getenv("ZENDROV_KEEP_WAVE")) {
            std::filesystem::copy_file(outputFile(), keep,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        return r;
    }

  private:
    // The sample data of the writer's file: a 40-byte extensible "fmt " chunk for mono 32-bit
    // float, then "data" up to the end.
    static std::vector<float> readFloatSamples(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
        constexpr std::size_t kDataAt = 12 + 8 + 40 + 8;
        uint16_t channels = 0;
        uint16_t bits = 0;
        if (bytes.size() < kDataAt) {
            ADD_FAILURE() << "no output written";
            return {};
        }
        std::memcpy(&channels, bytes.data() + 22, 2);
        std::memcpy(&bits, bytes.data() + 34, 2);
        EXPECT_EQ(channels, 1);
        EXPECT_EQ(bits, 32);
        std::vector<float> samples((bytes.size() - kDataAt) / sizeof(float));
        std::memcpy(samples.data(), bytes.data() + kDataAt, samples.size() * sizeof(float));
        return samples;
    }

    // Runs of sound separated by at least 0.1 s of silence, each trimmed by 50 ms at both ends
    // so that starts, stops and gain glides stay out of the measurement.
    static std::vector<std::span<const float>> soundingPassages(const std::vector<float>& s) {
        constexpr std::size_t kGap = kWaveOutputRate / 10;
        constexpr std::size_t kTrim = kWaveOutputRate / 20;
        std::vector<std::span<const float>> passages;
        std::size_t i = 0;
        while (i < s.size()) {
            while (i < s.size() && std::abs(s[i]) < 1e-4f) {
                ++i;
            }
            const std::size_t start = i;
            std::size_t lastSound = i;
            while (i < s.size() && i - lastSound < kGap) {
                if (std::abs(s[i]) >= 1e-4f) {
                    lastSound = i;
                }
                ++i;
            }
            if (lastSound > start + 2 * kTrim) {
                passages.push_back(
                    std::span(s).subspan(start + kTrim, lastSound - start - 2 * kTrim));
            }
        }
        return passages;
    }

    static inline std::filesystem::path directory_;
};

}  // namespace zendrov::test
