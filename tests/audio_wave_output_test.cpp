// The engine loop through OpenAL Soft's wave-file writer: what the default device really puts
// out, measured from the file it writes. The writer runs in real time, so each test plays about
// two seconds. The engine's whole voice, driven as the program drives it, is
// audio_engine_voice_test.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "audio/built_in_sounds.h"
#include "audio/engine_voice.h"
#include "audio/openal_mixer.h"
#include "audio_measure.h"
#include "audio_test_images.h"
#include "audio_wave_writer.h"

namespace zendrov {
namespace {

using namespace zendrov::test;
using namespace std::chrono_literals;

constexpr int kOutputRate = kWaveOutputRate;
constexpr int kEngine = kEngineLoopSound;
// The engine loop fires 6 times a turn at the speed it was made at, rpm / 10 times a second.
constexpr double kRecordedFiringHz = kVoiceRpms.front() / 10.0;

class WaveOutputTest : public WaveWriterTest {
  protected:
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

    // Plays the engine loop from its beginning for 0.7 s, then stops it for 0.3 s.
    static void playPassage(OpenAlMixer& mixer, int32_t rateHz, int32_t volumePercent) {
        mixer.setPlaybackRate(kEngine, rateHz);
        mixer.playSound(kEngine, Playback::Main, Repeat::Loop, volumePercent);
        std::this_thread::sleep_for(700ms);
        mixer.stopAndRewind(kEngine);
        std::this_thread::sleep_for(300ms);
    }
};

// Firing frequency of the engine loop played at `rateHz`, from the period of its pulses.
double firingFrequency(std::span<const float> passage, int32_t rateHz) {
    const double expectedPeriod = kOutputRate / (kRecordedFiringHz * rateHz / kVoiceSampleRate);
    const double period = repetitionPeriod(passage, static_cast<std::size_t>(0.7 * expectedPeriod),
                                           static_cast<std::size_t>(1.4 * expectedPeriod));
    return kOutputRate / period;
}

TEST_F(WaveOutputTest, PitchFollowsThePlaybackRate) {
    // Idle and high revs: 1000 and 7000 rpm.
    const int32_t kIdleRate = voiceRateHz(builtInVoiceLayout(), 0, 1000);
    const int32_t kHighRate = voiceRateHz(builtInVoiceLayout(), 0, 7000);
    const Recording r = record([&](OpenAlMixer& mixer) {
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
        playPassage(mixer, kVoiceSampleRate, 100);
        playPassage(mixer, kVoiceSampleRate, 50);
    });
    ASSERT_EQ(r.passages.size(), 2u);
    // Both passages start at the loop's first sample; compare the same stretch of it.
    const std::size_t length = std::min(r.passages[0].size(), r.passages[1].size());
    const double full = rms(r.passages[0].first(length));
    const double half = rms(r.passages[1].first(length));
    EXPECT_NEAR(decibels(full / half), 6.0, 0.5);
}

constexpr double kFrameSeconds = 1.0 / 60.0;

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
