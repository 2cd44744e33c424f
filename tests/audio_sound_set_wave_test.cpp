// Sound sets through OpenAL Soft's wave-file writer, at steady engine speeds one passage after
// another: the built-in V12 against the same V12 exported as a set and read back, a set of a V8
// recorded as a 16-bit FLAC at 2000 rpm and a 24-bit WAV at 5000 rpm, and switches between the
// V12 and the V8 while the engine runs. Measured with the layered voice's own yardsticks.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "audio/engine_audio.h"
#include "audio/openal_mixer.h"
#include "audio/sound_sets/sound_set_export.h"
#include "audio/sound_sets/sound_set_folder.h"
#include "audio_measure.h"
#include "audio_wave_writer.h"
#include "sim/drive_settings.h"
#include "sound_set_test_files.h"

namespace zendrov {
namespace {

using namespace zendrov::test;

constexpr int kOutputRate = kWaveOutputRate;
constexpr int kStepsPerSecond = 60;

std::shared_ptr<const SoundBank> loadedBank(const std::filesystem::path& folder) {
    auto loaded = loadSoundBank(folder);
    if (auto* reason = std::get_if<std::string>(&loaded)) {
        ADD_FAILURE() << *reason;
        return nullptr;
    }
    return std::get<std::shared_ptr<const SoundBank>>(loaded);
}

// A V8 four-stroke's firing as a harmonic series: four firings a revolution, harmonics falling by
// their number, in a loop of whole firing cycles.
std::function<double(double)> v8Firing(int32_t rpm) {
    const double firingHz = rpm / 60.0 * 4.0;
    return [firingHz](double t) {
        double sum = 0.0;
        for (int k = 1; k <= 8; ++k) {
            sum += std::sin(2.0 * std::numbers::pi * k * firingHz * t) / k;
        }
        return 0.25 * sum;
    };
}

// The V8's set in `folder`: loops on load at 2000 and 5000 rpm, in two formats.
// 2000 rpm fires at 133 1/3 Hz: 16 cycles of four firings are 21168 samples at 44.1 kHz.
// 5000 rpm fires at 333 1/3 Hz: 160 firings are 23040 samples at 48 kHz.
std::shared_ptr<const SoundBank> v8Set(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const bool written =
        writeRecording(folder / "last_2000.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 1,
                       21168.0 / 44100.0, v8Firing(2000)) &&
        writeRecording(folder / "last_5000.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48000, 2,
                       23040.0 / 48000.0, v8Firing(5000));
    EXPECT_TRUE(written);
    writeText(folder / kMotorIniName,
              "Name = V8\nAbzeichen = V8\nZylinder = 8\nTakte = 4\n"
              "Schicht = last_2000.flac, 2000, Last\nSchicht = last_5000.wav, 5000, Last\n");
    return loadedBank(folder);
}

// The engine audio as the program drives it, one step every 1/60 s of real time, the engine state
// written by the test.
class SteadyRun {
  public:
    explicit SteadyRun(OpenAlMixer& mixer) : audio_(mixer, settings_) {
        settings_.volumePercent = 100;
        audio_.loadSounds();
        start_ = std::chrono::steady_clock::now();
    }

    /// The engine started and held at `rpm`, on load or not, for `seconds`.
    void run(int32_t rpm, bool onLoad, double seconds) {
        audio_.onAudioCue(AudioCue::EngineStartCue);
        hold(rpm, onLoad, seconds);
    }
    void hold(int32_t rpm, bool onLoad, double seconds) {
        state_.rpm = rpm;
        state_.throttle = onLoad ? 1 : 0;
        for (int i = 0; i < static_cast<int>(seconds * kStepsPerSecond); ++i) {
            step();
        }
    }
    /// The engine off, and a silence that ends the passage.
    void stop() {
        state_.rpm = 0;
        state_.throttle = 0;
        for (int i = 0; i < kStepsPerSecond / 3; ++i) {
            step();
        }
    }
    EngineAudio& audio() { return audio_; }
    const VehicleState& state() const { return state_; }

  private:
    void step() {
        audio_.updateEngineSound(state_, settings_);
        ++steps_;
        std::this_thread::sleep_until(
            start_ + std::chrono::microseconds(steps_ * 1000000 / kStepsPerSecond));
    }

    DriveSettings settings_ = defaultDriveSettings();
    VehicleState state_;
    EngineAudio audio_;
    std::chrono::steady_clock::time_point start_;
    int64_t steps_ = 0;
};

// The middle of a passage: the start's load glide and the stop's fade left out.
std::span<const float> middle(std::span<const float> passage) {
    const std::size_t skip = kOutputRate / 4;
    return passage.size() > 2 * skip ? passage.subspan(skip, passage.size() - 2 * skip) : passage;
}

double orderAt(std::span<const float> samples, double rpm) {
    const double crankHz = rpm / 60.0;
    const Spectrum spectrum = spectrumOf(samples, kOutputRate);
    return strongestSeriesHz(spectrum, 0.4 * crankHz, 13.0 * crankHz, 0.01 * crankHz,
                             80.0 * crankHz, 0.02) /
           crankHz;
}

class SoundSetWaveTest : public WaveWriterTest {};

TEST_F(SoundSetWaveTest, TheExportedV12SoundsAsTheBuiltInAndAV8FiresFourTimesARevolution) {
    TemporaryFolder folder;
    const std::filesystem::path exported = folder.path() / "vorlage";
    ASSERT_EQ(writeSetFiles(exported, builtInSetFiles()), "");
    const std::shared_ptr<const SoundBank> template12 = loadedBank(exported);
    const std::shared_ptr<const SoundBank> eight = v8Set(folder.path() / "v8");
    ASSERT_TRUE(template12 && eight);

    struct Passage {
        const char* what;
        int32_t rpm;
        bool onLoad;
        std::shared_ptr<const SoundBank> bank;
    };
    const std::vector<Passage> plan = {
        {"built-in, 2000 rpm overrun", 2000, false, builtInSoundBank()},
        {"exported, 2000 rpm overrun", 2000, false, template12},
        {"built-in, 3000 rpm on load", 3000, true, builtInSoundBank()},
        {"exported, 3000 rpm on load", 3000, true, template12},
        {"V8, 3000 rpm on load", 3000, true, eight},
        {"V8, 5000 rpm on load", 5000, true, eight},
    };
    const Recording r = [&] {
        OpenAlMixer mixer;
        EXPECT_TRUE(mixer.open());
        SteadyRun run(mixer);
        run.stop();
        for (const Passage& passage : plan) {
            run.audio().useSoundBank(passage.bank);
            run.run(passage.rpm, passage.onLoad, 1.5);
            run.stop();
        }
        return readRecording();
    }();
    ASSERT_EQ(r.passages.size(), plan.size());

    // The exported V12 against the built-in one, passage by passage.
    for (std::size_t i = 0; i + 1 < 4; i += 2) {
        const std::span<const float> builtIn = middle(r.passages[i]);
        const std::span<const float> set = middle(r.passages[i + 1]);
        const double rpm = plan[i].rpm;
        const double levelDifference = decibels(rms(set) / rms(builtIn));
        const double orderBuiltIn = orderAt(builtIn, rpm);
        const double orderSet = orderAt(set, rpm);
        const double peakBuiltIn =
            envelopePeakHz(spectrumOf(builtIn, kOutputRate), 150.0, 4000.0, 0.0015);
        const double peakSet = envelopePeakHz(spectrumOf(set, kOutputRate), 150.0, 4000.0, 0.0015);
        EXPECT_NEAR(levelDifference, 0.0, 0.5) << plan[i].what;
        EXPECT_NEAR(orderBuiltIn, 6.0, 0.5) << plan[i].what;
        EXPECT_NEAR(orderSet, orderBuiltIn, 0.1) << plan[i].what;
        EXPECT_LE(std::max(peakSet, peakBuiltIn) / std::min(peakSet, peakBuiltIn), 1.05)
            << plan[i].what;
        std::printf(
            "%s against the exported set: level %+.2f dB, engine order %.2f / %.2f, envelope "
            "peak %.0f / %.0f Hz\n",
            plan[i].what, levelDifference, orderBuiltIn, orderSet, peakBuiltIn, peakSet);
    }

    // The V8 between and at its loops.
    for (std::size_t i = 4; i < plan.size(); ++i) {
        const double order = orderAt(middle(r.passages[i]), plan[i].rpm);
        EXPECT_NEAR(order, 4.0, 0.25) << plan[i].what;
        std::printf("%s: engine order %.2f\n", plan[i].what, order);
    }
}

// Switching sets while the engine runs, at 3000 and 6000 rpm on load: from the V12 to the V8 and
// back, a second apart. The new set is heard from the step of the switch on, at the same engine
// speed; the old one fades out as it does when the engine stops, neither cut off at full level
// (a click) nor leaving a step of silence before the new one.
TEST_F(SoundSetWaveTest, SwitchingWhileTheEngineRunsNeitherClicksNorFallsSilent) {
    TemporaryFolder folder;
    const std::shared_ptr<const SoundBank> eight = v8Set(folder.path() / "v8");
    ASSERT_TRUE(eight);
    struct Case {
        const char* name;
        int32_t rpm;
    };
    const Case cases[] = {{"3000 rpm", 3000}, {"6000 rpm", 6000}};
    struct Switch {
        const char* to;
        std::shared_ptr<const SoundBank> bank;
        double order;  ///< the engine order heard after it
    };
    const Switch switches[] = {{"the V8", eight, 4.0}, {"the V12", builtInSoundBank(), 6.0}};
    constexpr double kHeldSeconds = 1.0;
    const Recording r = [&] {
        OpenAlMixer mixer;
        EXPECT_TRUE(mixer.open());
        SteadyRun run(mixer);
        run.stop();
        for (const Case& c : cases) {
            run.audio().useSoundBank(builtInSoundBank());
            run.run(c.rpm, true, kHeldSeconds);
            for (const Switch& s : switches) {
                const VehicleState before = run.state();
                run.audio().useSoundBank(s.bank);
                EXPECT_EQ(run.state().rpm, before.rpm);
                run.hold(c.rpm, true, kHeldSeconds);
            }
            run.stop();
        }
        return readRecording();
    }();
    ASSERT_EQ(r.passages.size(), std::size(cases));

    constexpr std::size_t kMillisecond = kOutputRate / 1000;
    constexpr std::size_t kAround = 100 * kMillisecond;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::span<const float> passage = r.passages[i];
        const double rpm = cases[i].rpm;
        const double firstOrder = orderAt(passage.subspan(kOutputRate / 4, kOutputRate / 2), rpm);
        EXPECT_NEAR(firstOrder, 6.0, 0.5) << cases[i].name;
        for (std::size_t k = 0; k < std::size(switches); ++k) {
            const std::string what = std::string(cases[i].name) + ", to " + switches[k].to;
            // The passage begins 50 ms after the engine started.
            const auto at = static_cast<std::size_t>(((k + 1) * kHeldSeconds - 0.05) * kOutputRate);
            ASSERT_GT(passage.size(), at + kOutputRate * 3 / 4) << what;
            const std::span<const float> across = passage.subspan(at - kAround, 2 * kAround);
            const std::vector<double> levels = windowLevels(across, kMillisecond);
            // The loudest millisecond within 20 ms of the switch against its neighbours, and the
            // same measure for the steady voices before and after it: at 3000 rpm on load the
            // V12's firings, one every 3.3 ms, make every third millisecond stand out by 6 dB or
            // so of their own, by a little more or less as the windows fall on them.
            const auto part = [&](std::size_t from, std::size_t to) {
                return std::vector<double>(levels.begin() + static_cast<std::ptrdiff_t>(from),
                                           levels.begin() + static_cast<std::ptrdiff_t>(to));
            };
            const double spike = largestSpike(part(75, 126));
            const double steady = std::max(largestSpike(part(0, 70)), largestSpike(part(130, 200)));
            // Near silence is 20 dB below the quieter of the two sets, measured clear of the
            // switch.
            const double quieterLevel = decibels(
                std::min(rms(across.first(kAround * 4 / 5)), rms(across.last(kAround * 4 / 5))));
            const std::size_t quiet = longestQuietRun(levels, quieterLevel, 20.0);
            const double order =
                orderAt(passage.subspan(at + kOutputRate / 4, kOutputRate / 2), rpm);
            EXPECT_LE(spike, std::max(6.0, steady + 1.0)) << what;
            EXPECT_LE(quiet, 2u) << what;
            EXPECT_NEAR(order, switches[k].order, 0.25) << what;
            std::printf(
                "switch %s: loudest millisecond %.1f dB above its neighbours (%.1f dB away from "
                "the switch), longest run 20 dB below the level %zu ms; engine order %.2f after\n",
                what.c_str(), spike, steady, quiet, order);
        }
    }
}

}  // namespace
}  // namespace zendrov
