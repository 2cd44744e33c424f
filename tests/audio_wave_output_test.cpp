// The engine loop through OpenAL Soft's wave-file writer: what the default device really puts
// out, measured from the file it writes. The writer runs in real time, so each test plays about
// two seconds, and the engine's voice, driven frame by frame as the program drives it, about nine.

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
#include "audio/engine_audio.h"
#include "audio/mixer_period.h"
#include "audio/openal_mixer.h"
#include "audio_measure.h"
#include "audio_test_images.h"
#include "drivetrain_rig.h"
#include "sim/drivetrain.h"
#include "sim/simulation_constants.h"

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
        // As the program does at its start; the writer's settings above must still hold.
        ASSERT_TRUE(requestShortMixerPeriod());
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
        return readRecording();
    }

    // The file the device wrote, once it is closed.
    static Recording readRecording() {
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

// --- the engine's voice ---

using testrig::KeyFrame;
using testrig::keysDown;

constexpr double kFrameSeconds = 1.0 / 60.0;

// One frame of the run: the keys down, and what the frame left behind.
struct FrameLog {
    double seconds = 0.0;  ///< since the output opened, when the frame's sound changes were made
    int32_t rpm = 0;
};

// The program's frame on a real mixer: the drivetrain stages with the engine audio as the cue
// sink, then the engine sound stage, one frame every 1/60 s of real time.
class ProgramRun {
  public:
    explicit ProgramRun(OpenAlMixer& mixer) : audio_(mixer, settings_) {
        settings_.volumePercent = 100;
        state_.rpm = SimulationConstants::startRpmBase + 20;
        state_.nitroReserve = SimulationConstants::nitroReserveFull;
        keyboard_.device = &device_;
        audio_.loadSounds();
        audio_.startEngineSound();
        start_ = std::chrono::steady_clock::now();
    }

    /// Plays `count` frames with `keys` down.
    void hold(const KeySnapshot& keys, int count) {
        for (int i = 0; i < count; ++i) {
            device_.keys = keys;
            selectActiveRatio(state_, settings_);
            updateRoadSpeed(state_, settings_);
            applyControls(state_, settings_, keyboard_, random_, audio_);
            applyStallRule(state_);
            audio_.updateEngineSound(state_, settings_);
            const auto now = std::chrono::steady_clock::now();
            log.push_back({std::chrono::duration<double>(now - start_).count(), state_.rpm});
            std::this_thread::sleep_until(
                start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                             std::chrono::duration<double>(log.size() * kFrameSeconds)));
        }
    }

    /// Presses and releases `key`; the drivetrain acts on the release.
    void tap(uint8_t key, const KeySnapshot& alsoHeld = {}) {
        KeySnapshot down = alsoHeld;
        down.set(key);
        hold(down, 1);
        hold(alsoHeld, 1);
    }

    int frames() const { return static_cast<int>(log.size()); }
    const VehicleState& state() const { return state_; }

    std::vector<FrameLog> log;

  private:
    class HeldKeys final : public KeyboardDevice {
      public:
        bool read(KeySnapshot& held) override {
            held = keys;
            return true;
        }
        KeySnapshot keys;
    };

    DriveSettings settings_ = defaultDriveSettings();
    VehicleState state_;
    HeldKeys device_;
    KeyboardInput keyboard_;
    testrig::ScriptedRandom random_;
    EngineAudio audio_;
    std::chrono::steady_clock::time_point start_;
};

// The frames [first, last) of a run as a stretch of the output, and their mean engine speed.
struct Stretch {
    std::span<const float> samples;
    double meanRpm = 0.0;
};

Stretch stretchOf(const std::vector<float>& out, const std::vector<FrameLog>& log, int first,
                  int last) {
    double sum = 0.0;
    for (int i = first; i < last; ++i) {
        sum += log[static_cast<std::size_t>(i)].rpm;
    }
    auto at = [&](int frame) {
        const double seconds =
            log[std::min(static_cast<std::size_t>(frame), log.size() - 1)].seconds;
        return std::min(out.size(), static_cast<std::size_t>(seconds * kOutputRate));
    };
    const std::size_t begin = at(first);
    const std::size_t end = std::max(begin, at(last));
    return {std::span(out).subspan(begin, end - begin), sum / (last - first)};
}

// The engine order of the strongest harmonic series in a stretch: its fundamental over the crank
// frequency. `spread` allows for the engine speed wandering within the stretch.
double strongestOrder(const Stretch& s, double spread) {
    const double crankHz = s.meanRpm / 60.0;
    const Spectrum spectrum = spectrumOf(s.samples, kOutputRate);
    const double fundamental = strongestSeriesHz(spectrum, 0.4 * crankHz, 13.0 * crankHz,
                                                 0.01 * crankHz, 80.0 * crankHz, spread);
    return fundamental / crankHz;
}

double decibelsOfShare(double share) {
    return 10.0 * std::log10(share);
}

TEST_F(WaveOutputTest, EngineVoiceFromIdleToTheLimiterStopAndAFullMix) {
    const KeySnapshot none;
    const KeySnapshot throttle = keysDown({KeyCode::W});
    const KeySnapshot throttleAndNitro = keysDown({KeyCode::W, KeyCode::Space});
    int idleFrom = 0, idleTo = 0, limiterFrom = 0, limiterTo = 0, mixFrom = 0;
    std::vector<FrameLog> log;
    const Recording r = [&] {
        OpenAlMixer mixer;
        EXPECT_TRUE(mixer.open());
        ProgramRun run(mixer);
        // Idle in neutral.
        run.hold(none, 80);
        idleFrom = 30;
        idleTo = run.frames();
        // Throttle held in neutral: up to the limiter and round its cycle.
        run.hold(throttle, 80);
        EXPECT_GE(run.state().rpm, 6900) << "not at the limiter yet";
        limiterFrom = run.frames();
        run.hold(throttle, 90);
        limiterTo = run.frames();
        // E switches the engine off; the loop fades out.
        run.tap(KeyCode::E, throttle);
        run.hold(none, 40);
        // Started again, into first gear, revved to the limiter with nitro held, and a shift up
        // and back down on top.
        mixFrom = run.frames();
        run.tap(KeyCode::E);
        run.hold(none, 10);
        run.tap(KeyCode::Up);
        run.hold(throttleAndNitro, 130);
        run.tap(KeyCode::Up, throttleAndNitro);
        run.hold(throttleAndNitro, 10);
        run.tap(KeyCode::Down, throttleAndNitro);
        run.hold(throttleAndNitro, 40);
        run.hold(none, 20);
        log = run.log;
        return readRecording();
    }();
    ASSERT_GT(r.samples.size(), static_cast<std::size_t>(log.back().seconds * kOutputRate * 0.9));

    // The idle and the limiter cycle: pitch, colour and hiss.
    const Stretch idle = stretchOf(r.samples, log, idleFrom, idleTo);
    const Stretch limiter = stretchOf(r.samples, log, limiterFrom, limiterTo);
    const Spectrum idleSpectrum = spectrumOf(idle.samples, kOutputRate);
    const Spectrum limiterSpectrum = spectrumOf(limiter.samples, kOutputRate);
    const double idleOrder = strongestOrder(idle, 0.02);
    const double limiterOrder = strongestOrder(limiter, 0.05);
    const double idleCentroid = idleSpectrum.centroidHz();
    const double idleAbove150 = idleSpectrum.shareAbove(150.0);
    const double limiterCentroid = limiterSpectrum.centroidHz();
    const double limiterAbove8k = decibelsOfShare(limiterSpectrum.shareAbove(8000.0));
    EXPECT_NEAR(idleOrder, 6.0, 0.5);
    EXPECT_NEAR(limiterOrder, 6.0, 0.5);
    EXPECT_GE(idleCentroid, 250.0);
    EXPECT_LE(idleCentroid, 400.0);
    EXPECT_GE(idleAbove150, 0.5);
    EXPECT_LE(limiterCentroid, 3000.0);
    EXPECT_LE(limiterAbove8k, -40.0);

    // The stop: the last millisecond before silence against the level before the fade. The
    // silence is the first tenth of a second without a sound after the limiter cycle.
    const auto stopSearchFrom =
        static_cast<std::size_t>(log[static_cast<std::size_t>(limiterTo)].seconds * kOutputRate);
    std::size_t end = 0;
    std::size_t quiet = 0;
    for (std::size_t i = stopSearchFrom; i < r.samples.size() && end == 0; ++i) {
        quiet = std::abs(r.samples[i]) > 1e-5f ? 0 : quiet + 1;
        if (quiet == kOutputRate / 10) {
            end = i + 1 - quiet;
        }
    }
    constexpr std::size_t kMillisecond = kOutputRate / 1000;
    ASSERT_GT(end, stopSearchFrom) << "no silence after the stop";
    const double lastMillisecond =
        rms(std::span(r.samples).subspan(end - kMillisecond, kMillisecond));
    const double before =
        rms(std::span(r.samples).subspan(end - 60 * kMillisecond, 40 * kMillisecond));
    EXPECT_LE(lastMillisecond, 0.1 * before);

    // The full mix: engine at the limiter in first gear, nitro restarted every frame, two shifts.
    const Stretch mix = stretchOf(r.samples, log, mixFrom, static_cast<int>(log.size()) - 1);
    float peak = 0.0f;
    int atFullScale = 0;
    for (const float x : mix.samples) {
        peak = std::max(peak, std::abs(x));
        atFullScale += std::abs(x) >= 1.0f ? 1 : 0;
    }
    EXPECT_EQ(atFullScale, 0);
    int32_t highestRpm = 0;
    for (std::size_t i = static_cast<std::size_t>(mixFrom); i < log.size(); ++i) {
        highestRpm = std::max(highestRpm, log[i].rpm);
    }
    EXPECT_GE(highestRpm, 7000) << "the full mix never reached the limiter";

    std::printf(
        "idle %.0f rpm: order %.2f, centroid %.0f Hz, %.0f%% above 150 Hz\n"
        "limiter %.0f rpm: order %.2f, centroid %.0f Hz, above 8 kHz %.1f dB\n"
        "stop: last ms %.4f against %.4f before (%.3f)\n"
        "mix: peak %.3f, %d samples at full scale, up to %d rpm\n",
        idle.meanRpm, idleOrder, idleCentroid, 100.0 * idleAbove150, limiter.meanRpm, limiterOrder,
        limiterCentroid, limiterAbove8k, lastMillisecond, before, lastMillisecond / before, peak,
        atFullScale, highestRpm);
}

// --- sounds started in successive frames ---

// A sound that is one sharp click and then silence for less than a frame: each start of it is one
// click in the output, unless two starts fell into the same mixing period.
test::Bytes clickImage() {
    constexpr uint32_t kRate = 22050;
    constexpr uint32_t kFrames = kRate / 200;  // 5 ms
    test::Bytes samples;
    for (uint32_t i = 0; i < kFrames; ++i) {
        const uint16_t word = i < 4 ? 24000 : 0;
        samples.push_back(static_cast<uint8_t>(word & 0xFF));
        samples.push_back(static_cast<uint8_t>(word >> 8));
    }
    return test::riff(test::pcmFormat(1, kRate, 16) + test::chunk("data", samples));
}

// Clicks in the output: rises above half the loudest sample, at least 5 ms apart.
int countClicks(const std::vector<float>& samples) {
    float loudest = 0.0f;
    for (const float x : samples) {
        loudest = std::max(loudest, std::abs(x));
    }
    constexpr std::size_t kApart = kOutputRate / 200;
    int clicks = 0;
    std::size_t lastLoud = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) <= 0.5f * loudest) {
            continue;
        }
        if (clicks == 0 || i - lastLoud >= kApart) {
            ++clicks;
        }
        lastLoud = i;
    }
    return loudest > 0.0f ? clicks : 0;
}

TEST_F(WaveOutputTest, ASoundStartedInEveryFrameIsHeardInEveryFrame) {
    // Nitro held starts its sound again in every frame; at 60 frames a second each start must
    // reach the output on its own.
    constexpr int kClick = kNitroSound;
    constexpr int kStarts = 120;
    std::vector<float> samples;
    {
        OpenAlMixer mixer;
        ASSERT_TRUE(mixer.open());
        ASSERT_TRUE(mixer.loadSound(kClick, clickImage()));
        // At least two mixes in every frame, so that one start per frame can never share a mix
        // with the next.
        EXPECT_GE(mixer.mixesPerSecond(), 2 * 60);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kStarts; ++i) {
            std::this_thread::sleep_until(
                start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(i * kFrameSeconds)));
            mixer.playSound(kClick, Playback::Main, Repeat::Once, 100);
        }
        std::this_thread::sleep_for(100ms);
    }
    samples = readRecording().samples;
    // The writer mixes in real time: on a busy machine its thread or this one can fall behind
    // now and then and let two starts meet. With 1024-sample mixes about a third of them did.
    EXPECT_GE(countClicks(samples), kStarts * 9 / 10);
}

}  // namespace
}  // namespace zendrov
