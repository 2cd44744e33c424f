// The engine loop through OpenAL Soft's wave-file writer: what the default device really puts
// out, measured from the file it writes. The writer runs in real time, so each test plays about
// two seconds.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "audio/built_in_sounds.h"
#include "audio/openal_mixer.h"
#include "audio_measure.h"

namespace zendrov {
namespace {

using namespace zendrov::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int kOutputRate = 44100;
constexpr int kEngine = kEngineLoopSound;
// The engine loop fires 2028 times in its 121947 samples at 22050 Hz: 366.7 Hz as recorded.
constexpr double kRecordedFiringHz = 2028.0 * 22050.0 / 121947.0;

// What one test wrote: the output as mono float samples, cut into the stretches that sounded.
struct Recording {
    std::vector<float> samples;
    std::vector<std::span<const float>> passages;
};

class WaveOutputTest : public testing::Test {
  protected:
    // OpenAL Soft reads its configuration once, at its first call in the process, so the wave
    // writer is chosen here, before any mixer exists, overriding the null output the tests
    // otherwise get. The file name stays the same for the life of the process.
    static void SetUpTestSuite() {
        directory_ = fs::path(testing::TempDir()) / ("zendrov_wave_" + std::to_string(getpid()));
        fs::create_directories(directory_);
        const fs::path config = directory_ / "alsoft.conf";
        std::ofstream(config) << "[general]\n"
                                 "channels = mono\n"
                                 "sample-type = float32\n"
                                 "frequency = "
                              << kOutputRate << "\n[wave]\nfile = " << outputFile().string()
                              << "\n";
        setenv("ALSOFT_CONF", config.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
    }

    static void TearDownTestSuite() {
        std::error_code ignored;
        fs::remove_all(directory_, ignored);
    }

    static fs::path outputFile() { return directory_ / "output.wav"; }

    // Opens the default device, loads the engine loop, runs `play` and closes the device, which
    // completes the file.
    template <typename Play>
    static Recording record(Play play) {
        {
            OpenAlMixer mixer;
            EXPECT_TRUE(mixer.open());
            EXPECT_TRUE(mixer.loadSound(kEngine, builtInSoundImage(kEngineLoopSound)));
            play(mixer);
        }
        Recording r;
        r.samples = readFloatSamples(outputFile());
        r.passages = soundingPassages(r.samples);
        return r;
    }

    // The sample data of the writer's file: a 40-byte extensible "fmt " chunk for mono 32-bit
    // float, then "data" up to the end.
    static std::vector<float> readFloatSamples(const fs::path& file) {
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
        constexpr std::size_t kGap = kOutputRate / 10;
        constexpr std::size_t kTrim = kOutputRate / 20;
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

    // Plays the engine loop from its beginning for 0.7 s, then stops it for 0.3 s.
    static void playPassage(OpenAlMixer& mixer, int32_t rateHz, int32_t volumePercent) {
        mixer.setPlaybackRate(kEngine, rateHz);
        mixer.playSound(kEngine, Playback::Main, Repeat::Loop, volumePercent);
        std::this_thread::sleep_for(700ms);
        mixer.stopAndRewind(kEngine);
        std::this_thread::sleep_for(300ms);
    }

    static inline fs::path directory_;
};

// Firing frequency of the engine loop played at `rateHz`, from the period of its pulses.
double firingFrequency(std::span<const float> passage, int32_t rateHz) {
    const double expectedPeriod = kOutputRate / (kRecordedFiringHz * rateHz / 22050.0);
    const double period = repetitionPeriod(passage, static_cast<std::size_t>(0.7 * expectedPeriod),
                                           static_cast<std::size_t>(1.4 * expectedPeriod));
    return kOutputRate / period;
}

TEST_F(WaveOutputTest, PitchFollowsThePlaybackRate) {
    // Idle and high revs: 1000 and 7000 rpm.
    constexpr int32_t kIdleRate = 6000;
    constexpr int32_t kHighRate = 42000;
    const Recording r = record([](OpenAlMixer& mixer) {
        playPassage(mixer, kIdleRate, 100);
        playPassage(mixer, kHighRate, 100);
    });
    ASSERT_EQ(r.passages.size(), 2u);
    const double idle = firingFrequency(r.passages[0], kIdleRate);
    const double high = firingFrequency(r.passages[1], kHighRate);
    EXPECT_NEAR(high / idle, 7.0, 7.0 * 0.05);
}

TEST_F(WaveOutputTest, HalfVolumeIsSixDecibelsDown) {
    const Recording r = record([](OpenAlMixer& mixer) {
        playPassage(mixer, 22050, 100);
        playPassage(mixer, 22050, 50);
    });
    ASSERT_EQ(r.passages.size(), 2u);
    // Both passages start at the loop's first sample; compare the same stretch of it.
    const std::size_t length = std::min(r.passages[0].size(), r.passages[1].size());
    const double full = rms(r.passages[0].first(length));
    const double half = rms(r.passages[1].first(length));
    EXPECT_NEAR(decibels(full / half), 6.0, 0.5);
}

}  // namespace
}  // namespace zendrov
