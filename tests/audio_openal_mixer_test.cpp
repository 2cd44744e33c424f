/*
 * Tests drive OpenAlMixer on OpenAL Soft's offline output, render buffers of float samples and
 * judge them with the audio_measure helpers: pitch from zero crossings, level from RMS, and fade
 * or play length from the last sample that is not silent. Before each fixture test the mixer is
 * opened and sound 0 is loaded as a one-second sine; the test then mixes play, rate, volume,
 * share, pause, resume, position and stop calls with render calls. Offline time advances only
 * inside render, so the order of calls and renders decides what is heard. Separate tests open the
 * default device, set to the null output, to check opening, the count of live sources and the
 * reopening of a lost output.
 */
#include "audio/openal_mixer.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

#include "audio/built_in_sounds.h"
#include "audio_measure.h"
#include "audio_test_images.h"

namespace zendrov {
namespace {

using namespace zendrov::test;

// Whatever runs this program, the default device is OpenAL Soft's null output, never a speaker.
// Set before the library's first call, which is when it reads its configuration.
const bool kNullOutputChosen = setenv("ALSOFT_DRIVERS", "null", 1) == 0;

constexpr double kOutputRate = OpenAlMixer::kOfflineRateHz;
constexpr int kTone = 0;
// At 22050 Hz a 441 Hz tone has exactly 50 samples a period, and 22050 frames hold 441 whole
// cycles, so looping joins the sine without a step.
constexpr double kToneHz = 441.0;
constexpr double kToneAmplitude = 0.5;
constexpr uint32_t kToneRate = 22050;
constexpr uint32_t kToneFrames = 22050;  // one second

// The mixer on OpenAL Soft's offline output, with a one-second sine tone as sound 0: the rendered
// output shows pitch and level exactly, and time passes only as fast as the test renders.
class OfflineMixerTest : public testing::Test {
  protected:
    // The ASSERTs end the test at once if the device or the tone fails, so no later check runs on
    // an empty mixer.
    void SetUp() override {
        ASSERT_TRUE(mixer.open());
        ASSERT_TRUE(
            mixer.loadSound(kTone, toneImage(kToneHz, kToneAmplitude, kToneRate, kToneFrames)));
    }

    std::vector<float> render(double seconds) {
        // The length is rounded from seconds at the output rate, so consecutive calls advance
        // offline time by that many samples and no more.
        std::vector<float> out(static_cast<std::size_t>(std::lround(seconds * kOutputRate)));
        EXPECT_TRUE(mixer.renderOffline(out));
        return out;
    }

    // Level of the steady part: gain changes glide over a few milliseconds.
    double settledLevel() {
        // The first 0.05 s is rendered and thrown away so the gain glide has ended before the 0.2
        // s that is measured.
        render(0.05);
        return rms(render(0.2));
    }

    // A fresh mixer per test, so volumes, rates and shares never carry over between tests.
    OpenAlMixer mixer{OpenAlMixer::Output::Offline};
};

TEST_F(OfflineMixerTest, MainPlaybackPlaysAtTheNativeRateAndFullLevel) {
    mixer.playSound(kTone, Playback::Main, Repeat::Loop, std::nullopt);
    const std::vector<float> out = render(0.5);
    EXPECT_NEAR(toneFrequency(out, kOutputRate), kToneHz, kToneHz * 0.002);
    // A sine of amplitude 0.5 has RMS 0.5/√2 ≈ 0.354; pitch must match within 0.2 %.
    EXPECT_NEAR(rms(out), kToneAmplitude / std::sqrt(2.0), 0.01);
}

struct RateCase {
    const char* name;
    // Rates handed to setPlaybackRate in this order; only the combined effect is measured.
    std::vector<int32_t> requests;
    double expectedHz;
    friend void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }
};

class OfflineMixerRate : public OfflineMixerTest, public testing::WithParamInterface<RateCase> {};

TEST_P(OfflineMixerRate, PitchFollowsTheRateAgainstTheNativeOne) {
    mixer.playSound(kTone, Playback::Main, Repeat::Loop, std::nullopt);
    for (const int32_t rate : GetParam().requests) {
        mixer.setPlaybackRate(kTone, rate);
    }
    // Skips the glide of the rate change so the zero crossings see one steady pitch.
    render(0.05);
    const double measured = toneFrequency(render(0.5), kOutputRate);
    EXPECT_NEAR(measured, GetParam().expectedHz, GetParam().expectedHz * 0.002);
}

// The heard pitch is 441 Hz × rate / 22050: 44100 gives 882, 2100 gives 42, 161000 gives 3220.
// After 11025, a negative request keeps 220.5 Hz, while 441001 and INT32_MAX both give 8820 Hz,
// twenty times the native pitch, i.e. a playback rate of 441000 Hz.
INSTANTIATE_TEST_SUITE_P(
    OpenAlMixer, OfflineMixerRate,
    testing::Values(
        RateCase{"DoubleRateIsAnOctaveUp", {44100}, 882.0},
        RateCase{"LowestEngineRequest", {2100}, 42.0},
        RateCase{"HighestEngineRequest", {161000}, 3220.0},
        RateCase{"ZeroRestoresTheNativeRate", {44100, 0}, 441.0},
        RateCase{"NegativeKeepsThePreviousRate", {11025, -5}, 220.5},
        RateCase{"BeyondTheOutputPlaysAtTheHighestRateItCan", {11025, 441001}, 8820.0},
        RateCase{"FarBeyondTheOutputPlaysAtTheHighestRateItCan", {11025, INT32_MAX}, 8820.0}),
    [](const testing::TestParamInfo<RateCase>& info) { return info.param.name; });

// 100 Hz is the lowest rate the output plays: a tone a tenth of a hertz slow, too slow to hear,
// so the playback's progress shows it.
TEST_F(OfflineMixerTest, BelowTheFloorPlaysAtTheLowestRateItCan) {
    mixer.playSound(kTone, Playback::Main, Repeat::Loop, std::nullopt);
    // Setting 11025 first makes the check meaningful: were the request of 1 ignored, the position
    // would advance about 11025 frames in the second, not about 100.
    mixer.setPlaybackRate(kTone, 11025);
    mixer.setPlaybackRate(kTone, 1);
    render(0.05);
    // value_or(-1) turns a missing position into a value that fails the comparison instead of
    // throwing.
    const int32_t from = mixer.mainPosition(kTone).value_or(-1);
    render(1.0);
    const int32_t to = mixer.mainPosition(kTone).value_or(-1);
    EXPECT_NEAR(to - from, 100, 5);
}

TEST_F(OfflineMixerTest, RateSetBeforeARestartStillApplies) {
    // The rate is kept per sound and applied when play starts, so it counts even though no
    // playback exists yet.
    mixer.setPlaybackRate(kTone, 44100);
    mixer.playSound(kTone, Playback::Main, Repeat::Loop, std::nullopt);
    render(0.05);
    EXPECT_NEAR(toneFrequency(render(0.5), kOutputRate), 882.0, 882.0 * 0.002);
}

TEST_F(OfflineMixerTest, VolumeScalesTheAmplitudeByTheVolumeLaw) {
    mixer.playSound(kTone, Playback::Main, Repeat::Loop, 100);
    const double full = settledLevel();
    mixer.setVolume(kTone, 50);
    // Volume 50 is about 6 dB below 100; 150 measures the same as 100, and 0 gives exact silence.
    EXPECT_NEAR(decibels(settledLevel() / full), -6.03, 0.05);
    mixer.setVolume(kTone, 150);
    EXPECT_NEAR(decibels(settledLevel() / full), 0.0, 0.05);
    mixer.setVolume(kTone, 0);
    EXPECT_EQ(settledLevel(), 0.0);
}

TEST_F(OfflineMixerTest, MixShareScalesTheLevelTheVolumeGives) {
    mixer.playSound(kTone, Playback::Main, Repeat::Loop, 50);
    const double half = settledLevel();
    // Halving the share lowers the level by 6.02 dB; the share multiplies whatever the volume law
    // gives.
    mixer.setMixShare(kTone, 0.5f);
    EXPECT_NEAR(decibels(settledLevel() / half), -6.02, 0.05);
    mixer.setVolume(kTone, 100);
    // Volume 100 with share 0.5 lands on the level of volume 50 with share 1, so the share
    // survives the volume change.
    EXPECT_NEAR(decibels(settledLevel() / half), 0.0, 0.05) << "the share stays with the sound";
    mixer.playSound(kTone, Playback::Main, Repeat::Loop, 50);
    EXPECT_NEAR(decibels(settledLevel() / half), -6.02, 0.05) << "and with a restart";
    mixer.setMixShare(kTone, 4.0f);
    // A share of 4 is held to 1, leaving the volume-50 level; NaN and negative shares silence the
    // sound.
    EXPECT_NEAR(decibels(settledLevel() / half), 0.0, 0.05) << "no more than full";
    mixer.setMixShare(kTone, std::nanf(""));
    EXPECT_EQ(settledLevel(), 0.0);
    mixer.setMixShare(kTone, -1.0f);
    EXPECT_EQ(settledLevel(), 0.0);
}

// The tone plays once, for one second of its 22050 samples; how long the output sounds after a
// resume tells where the playback went on from.
double soundingSeconds(const std::vector<float>& out) {
    // Index one past the last sample louder than 1e-4, so a buffer that sounds to its end yields
    // its full length.
    std::size_t last = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (std::abs(out[i]) > 1e-4f) {
            last = i + 1;
        }
    }
    return static_cast<double>(last) / kOutputRate;
}

TEST_F(OfflineMixerTest, PauseHoldsThePlaybackAndResumeGoesOnFromThere) {
    mixer.playSound(kTone, Playback::Main, Repeat::Once, std::nullopt);
    render(0.3);
    mixer.pauseSound(kTone);
    // Gives the pause's fade-out time to finish before the 0.2 s that must be exactly silent.
    render(0.01);
    EXPECT_EQ(rms(render(0.2)), 0.0);
    const std::optional<int32_t> position = mixer.mainPosition(kTone);
    ASSERT_TRUE(position);
    // After 0.3 s the position is near 6615 frames, allowing ±441 frames (20 ms).
    EXPECT_NEAR(*position, 0.3 * kToneRate, 0.02 * kToneRate);

    mixer.resumeSound(kTone, Repeat::Once);
    // The Once playback resumed at that position sounds for what is left of the second, about 0.7
    // s.
    EXPECT_NEAR(soundingSeconds(render(1.0)), 1.0 - static_cast<double>(*position) / kToneRate,
                0.005);
}

TEST_F(OfflineMixerTest, ResumeStartsAStoppedPlaybackFromItsFirstSampleAsAskedToRepeat) {
    mixer.playSound(kTone, Playback::Main, Repeat::Once, std::nullopt);
    render(0.3);
    mixer.stopAndRewind(kTone);
    render(0.05);
    mixer.resumeSound(kTone, Repeat::Loop);
    const std::vector<float> out = render(1.5);
    // A sine from its first sample starts near zero; with Loop it still sounds in the last 4410
    // samples, past the tone's one-second end.
    EXPECT_NEAR(out[0], 0.0f, 0.01f) << "from the first sample";
    EXPECT_GT(rms(std::span(out).last(4410)), 0.3) << "looping past its end";
}

TEST_F(OfflineMixerTest, ResumeLeavesAPlayingPlaybackAlone) {
    mixer.playSound(kTone, Playback::Main, Repeat::Once, std::nullopt);
    render(0.5);
    mixer.resumeSound(kTone, Repeat::Loop);
    // Had resume restarted or switched to looping, the tone would sound for the whole second
    // instead of the 0.5 s left.
    EXPECT_NEAR(soundingSeconds(render(1.0)), 0.5, 0.005) << "neither restarted nor looping";
}

TEST_F(OfflineMixerTest, PositionMovesPlayingPausedAndStoppedPlaybacks) {
    mixer.playSound(kTone, Playback::Main, Repeat::Once, std::nullopt);
    render(0.1);
    // 22050 − 2205 frames leaves one tenth of a second to play; the paused and stopped cases below
    // leave 0.2 s and about 0.25 s.
    mixer.setMainPosition(kTone, kToneFrames - kToneRate / 10);
    EXPECT_NEAR(soundingSeconds(render(0.5)), 0.1, 0.005) << "playing: jumps";

    mixer.playSound(kTone, Playback::Main, Repeat::Once, std::nullopt);
    render(0.1);
    mixer.pauseSound(kTone);
    mixer.setMainPosition(kTone, kToneFrames - kToneRate / 5);
    mixer.resumeSound(kTone, Repeat::Once);
    EXPECT_NEAR(soundingSeconds(render(0.5)), 0.2, 0.005) << "paused: goes on from there";

    mixer.stopAndRewind(kTone);
    mixer.setMainPosition(kTone, kToneFrames - kToneRate / 4);
    mixer.resumeSound(kTone, Repeat::Once);
    EXPECT_NEAR(soundingSeconds(render(0.5)), 0.25, 0.005) << "stopped: starts from there";
}

TEST_F(OfflineMixerTest, APositionOutsideTheSoundIsIgnored) {
    mixer.playSound(kTone, Playback::Main, Repeat::Once, std::nullopt);
    render(0.5);
    // kToneFrames is one past the last frame, so all three lie outside the sound and the playback
    // ends at 0.5 s as it would anyway.
    for (const int32_t frame : {static_cast<int32_t>(kToneFrames), -1, INT32_MAX}) {
        mixer.setMainPosition(kTone, frame);
    }
    EXPECT_NEAR(soundingSeconds(render(1.0)), 0.5, 0.005);
}

TEST_F(OfflineMixerTest, AnAbsentSoundHasNoPositionAndIgnoresEverything) {
    // Sound 7 is never loaded, so every call on it must stay silent and mainPosition gives
    // nullopt.
    constexpr int kAbsent = 7;
    EXPECT_EQ(mixer.mainPosition(kAbsent), std::nullopt);
    mixer.setMixShare(kAbsent, 0.5f);
    mixer.pauseSound(kAbsent);
    mixer.setMainPosition(kAbsent, 10);
    mixer.resumeSound(kAbsent, Repeat::Loop);
    EXPECT_EQ(rms(render(0.1)), 0.0);
}

TEST_F(OfflineMixerTest, StopRewindsAndNothingButPlayStartsAgain) {
    mixer.playSound(kTone, Playback::Main, Repeat::Loop, std::nullopt);
    render(0.3);
    mixer.stopAndRewind(kTone);
    // Neither a rate nor a volume change brings a stopped playback back; only playSound does.
    mixer.setPlaybackRate(kTone, 22050);
    mixer.setVolume(kTone, 100);
    EXPECT_EQ(settledLevel(), 0.0);

    // From the first sample again: a sine starts rising from zero.
    mixer.playSound(kTone, Playback::Main, Repeat::Once, std::nullopt);
    const std::vector<float> out = render(0.01);
    EXPECT_NEAR(out[0], 0.0f, 0.01f);
    // A sine starting at phase zero rises, so a positive sample shortly after the start shows the
    // playback began at frame 0.
    EXPECT_GT(out[5], 0.0f);
}

// --- a stop fades out instead of cutting the waveform ---

struct FadeCase {
    const char* name;
    int32_t rateHz;
    int32_t volumePercent;
    // Seconds of playback rendered before the stop; 0.995 puts the fade across the loop's end.
    double playSeconds;          ///< before the stop
    // When true the rate is reset to native just before the stop, yet the fade must keep the pitch
    // that was heard.
    bool nativeRateWithTheStop;  ///< as the engine asks in the frame it stops
    /// What becomes of the sound right after the stop: as a switch of sound sets lets the old
    /// voice's sounds go, or loads other sounds under their numbers.
    enum class Then { KeptLoaded, LetGo, LoadedAnew } then = Then::KeptLoaded;
    friend void PrintTo(const FadeCase& c, std::ostream* os) { *os << c.name; }
};

class OfflineMixerFade : public OfflineMixerTest, public testing::WithParamInterface<FadeCase> {};

// The fade's length is where the output last exceeds 1e-5: it must end between 5 and 15 ms after
// the stop.
TEST_P(OfflineMixerFade, StopFadesToSilenceInFiveToFifteenMilliseconds) {
    const FadeCase& c = GetParam();
    mixer.setPlaybackRate(kTone, c.rateHz);
    mixer.playSound(kTone, Playback::Main, Repeat::Loop, c.volumePercent);
    const std::vector<float> before = render(c.playSeconds);
    if (c.nativeRateWithTheStop) {
        mixer.setPlaybackRate(kTone, 0);
    }
    mixer.stopAndRewind(kTone);
    if (c.then == FadeCase::Then::LetGo) {
        // An empty image as a new load; the test still expects the fade of the old playback.
        mixer.loadSound(kTone, {});
    } else if (c.then == FadeCase::Then::LoadedAnew) {
        // A different, quieter tone under the same number must not take over the fade already
        // under way.
        ASSERT_TRUE(mixer.loadSound(kTone, toneImage(2.0 * kToneHz, 0.1, kToneRate, kToneFrames)));
    }
    const std::vector<float> after = render(0.05);

    std::size_t end = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (std::abs(after[i]) > 1e-5f) {
            end = i + 1;
        }
    }
    const double fadeMilliseconds = 1000.0 * static_cast<double>(end) / kOutputRate;
    EXPECT_GE(fadeMilliseconds, 5.0);
    EXPECT_LE(fadeMilliseconds, 15.0);

    // 44 samples stand for one millisecond; the fade's last millisecond must be under a tenth of
    // the level of the final 20 ms before the stop.
    constexpr std::size_t kMillisecond = 44;
    ASSERT_GE(end, kMillisecond);
    const double level = rms(std::span(before).last(20 * kMillisecond));
    EXPECT_LE(rms(std::span(after).subspan(end - kMillisecond, kMillisecond)), 0.1 * level);

    // The fade goes on from where the playback was, at its pitch and level: no step from one
    // sample to the next is steeper than the tone's own steepest.
    const double pitchedHz = kToneHz * c.rateHz / kToneRate;
    // A sine's steepest per-sample step is peak × 2π f / rate, with peak = RMS × √2; at rate 6000
    // the pitch is 120 Hz. Any larger step, with 20 % slack, means the waveform was cut.
    const double steepest = level * std::sqrt(2.0) * 2.0 * M_PI * pitchedHz / kOutputRate;
    // Starts with the step across the stop itself, from the last sample before to the first after.
    double largestStep = std::abs(double{after[0]} - before.back());
    for (std::size_t i = 1; i < after.size(); ++i) {
        largestStep = std::max(largestStep, std::abs(double{after[i]} - after[i - 1]));
    }
    EXPECT_LE(largestStep, 1.2 * steepest);
}

INSTANTIATE_TEST_SUITE_P(
    OpenAlMixer, OfflineMixerFade,
    testing::Values(
        FadeCase{"AtTheRecordedPitch", 22050, 100, 0.3, false},
        FadeCase{"AtIdlePitch", 6000, 100, 0.3, false},
        FadeCase{"AtLimiterPitch", 43200, 100, 0.3, false},
        FadeCase{"AtHalfVolume", 22050, 50, 0.3, false},
        FadeCase{"AcrossTheEndOfTheLoop", 22050, 100, 0.995, false},
        FadeCase{"AtTheHeardPitchWhenTheNativeRateComesWithTheStop", 6000, 100, 0.3, true},
        FadeCase{"WhenTheSoundIsLetGoRightAfter", 22050, 100, 0.3, false, FadeCase::Then::LetGo},
        FadeCase{"WhenAnotherSoundIsLoadedInItsPlaceRightAfter", 43200, 100, 0.3, false,
                 FadeCase::Then::LoadedAnew}),
    [](const testing::TestParamInfo<FadeCase>& info) { return info.param.name; });

TEST_F(OfflineMixerTest, OncePlaysToTheEndAndLoopGoesOn) {
    mixer.playSound(kTone, Playback::Main, Repeat::Once, std::nullopt);
    render(1.05);
    // The Once tone has ended by 1.05 s, so the next 0.1 s is silent.
    EXPECT_EQ(rms(render(0.1)), 0.0);

    mixer.playSound(kTone, Playback::Main, Repeat::Loop, std::nullopt);
    render(2.5);
    // After 2.5 s, well past the one-second sound, a looping playback still sounds.
    EXPECT_GT(rms(render(0.1)), 0.3);
}

TEST_F(OfflineMixerTest, PlayingTheMainPlaybackAgainStartsItOver) {
    mixer.playSound(kTone, Playback::Main, Repeat::Once, std::nullopt);
    render(0.7);
    mixer.playSound(kTone, Playback::Main, Repeat::Once, std::nullopt);
    // Without a restart the tone would have ended at 1 s and this window would be silent.
    render(0.5);  // 1.2 s after the first start, 0.5 s after the second
    EXPECT_GT(rms(render(0.1)), 0.3);
}

TEST_F(OfflineMixerTest, ExtraPlaybacksOverlapAtTheNativeRateAndTheirOwnVolume) {
    mixer.setPlaybackRate(kTone, 44100);
    mixer.setVolume(kTone, 10);
    mixer.playSound(kTone, Playback::Extra, Repeat::Once, std::nullopt);
    const std::vector<float> out = render(0.3);
    // Extras ignore the sound's rate and volume: despite rate 44100 and volume 10 this one plays
    // at 441 Hz and full level.
    EXPECT_NEAR(toneFrequency(out, kOutputRate), kToneHz, kToneHz * 0.002);
    // Skips the first 2205 samples before measuring the level.
    EXPECT_NEAR(rms(std::span(out).subspan(2205)), kToneAmplitude / std::sqrt(2.0), 0.01);

    // A second extra and the main playback start together, in phase with each other.
    mixer.playSound(kTone, Playback::Extra, Repeat::Once, 50);
    // Resets the rate so the main playback sounds at the same pitch and phase as the extra that
    // started with it, letting the two add up.
    mixer.setPlaybackRate(kTone, 0);
    mixer.playSound(kTone, Playback::Main, Repeat::Once, 50);
    const std::vector<float> both = render(0.3);
    // Only the main playback stops; the extras keep sounding, so the earlier mix must be louder.
    mixer.stopAndRewind(kTone);  // the extras play on
    const std::vector<float> extrasOnly = render(0.3);
    EXPECT_GT(rms(both), rms(extrasOnly) * 1.2);
    EXPECT_GT(rms(extrasOnly), 0.3);
}

TEST_F(OfflineMixerTest, AbsentSoundsIgnoreEveryOperation) {
    // A RIFF image with only a format chunk fails to load and leaves sound 1 absent.
    EXPECT_FALSE(mixer.loadSound(1, riff(pcmFormat(1, 22050, 16))));  // no data chunk
    for (const int sound : {1, 7, -1}) {
        mixer.playSound(sound, Playback::Main, Repeat::Loop, 100);
        mixer.playSound(sound, Playback::Extra, Repeat::Once, 100);
        mixer.setPlaybackRate(sound, 44100);
        mixer.setVolume(sound, 100);
        mixer.stopAndRewind(sound);
    }
    EXPECT_EQ(rms(render(0.2)), 0.0);
}

TEST_F(OfflineMixerTest, ReloadingWithABrokenImageLeavesTheSoundAbsent) {
    mixer.playSound(kTone, Playback::Main, Repeat::Loop, std::nullopt);
    // A failed reload drops the sound that was there, so playing it again stays silent.
    EXPECT_FALSE(mixer.loadSound(kTone, {}));
    mixer.playSound(kTone, Playback::Main, Repeat::Loop, std::nullopt);
    EXPECT_EQ(rms(render(0.2)), 0.0);
}

TEST(OpenAlMixer, OperationsBeforeOpenDoNothing) {
    OpenAlMixer mixer{OpenAlMixer::Output::Offline};
    // Before open nothing loads and nothing renders.
    EXPECT_FALSE(mixer.loadSound(kTone, toneImage(kToneHz, kToneAmplitude, kToneRate, 100)));
    mixer.playSound(kTone, Playback::Main, Repeat::Loop, 100);
    std::vector<float> out(64);
    EXPECT_FALSE(mixer.renderOffline(out));
}

TEST(OpenAlMixer, DefaultDeviceOpensOnTheTestOutput) {
    ASSERT_TRUE(kNullOutputChosen);
    OpenAlMixer mixer;
    EXPECT_TRUE(mixer.open());
    std::vector<float> out(64);
    // The default device is not the offline output, so renderOffline refuses even after a
    // successful open.
    EXPECT_FALSE(mixer.renderOffline(out));
}

// --- extra playbacks do not pile up ---

// Sources alive in the current context, found by asking about every name OpenAL Soft hands out
// (it numbers them from 1 and reuses freed numbers).
int liveSources() {
    // Names 1 to 4096 are asked about one by one; a source numbered higher would go uncounted.
    constexpr ALuint kHighestName = 4096;
    int live = 0;
    for (ALuint name = 1; name <= kHighestName; ++name) {
        live += alIsSource(name) == AL_TRUE ? 1 : 0;
    }
    return live;
}

TEST(OpenAlMixerExtras, ShiftingEveryFrameForAMinuteKeepsTheSourcesBounded) {
    OpenAlMixer mixer{OpenAlMixer::Output::Offline};
    ASSERT_TRUE(mixer.open());
    ASSERT_TRUE(mixer.loadSound(kShiftUpSound, builtInSoundImage(kShiftUpSound)));
    ASSERT_TRUE(mixer.loadSound(kShiftDownSound, builtInSoundImage(kShiftDownSound)));

    constexpr int kFramesPerSecond = 60;
    constexpr int kFrames = 60 * kFramesPerSecond;
    // One 60th of a second of output, so each loop pass is one frame; 3600 passes make a minute.
    std::vector<float> frame(OpenAlMixer::kOfflineRateHz / kFramesPerSecond);
    int mostSources = 0;
    for (int i = 0; i < kFrames; ++i) {
        mixer.playSound(kShiftUpSound, Playback::Extra, Repeat::Once, 50);
        mixer.playSound(kShiftDownSound, Playback::Extra, Repeat::Once, 50);
        ASSERT_TRUE(mixer.renderOffline(frame));
        // Counting every 30th frame and the last keeps the 4096-name scan from dominating the
        // test's time.
        if (i % 30 == 0 || i == kFrames - 1) {
            mostSources = std::max(mostSources, liveSources());
        }
    }
    // Each 0.44 s sound overlaps itself about 27 times at 60 frames a second; add the two main
    // sources and a frame's slack per sound.
    EXPECT_LE(mostSources, 2 + 2 * 29);
    EXPECT_GE(mostSources, 2 + 2 * 20) << "the count did not see the playing extras";
    EXPECT_GT(rms(frame), 0.01) << "the last shifts still found a source to play on";
}

// --- replacing a lost output ---

// Asks how the attempt stands until it has ended; the null output opens at once, so the limit
// only keeps a broken attempt from hanging the test.
ReopenProgress reopenedOrFailed(OpenAlMixer& mixer) {
    // Polls at most 1000 times 10 ms apart, about ten seconds, before giving up with the last
    // answer.
    ReopenProgress progress = mixer.reopenOutput();
    for (int look = 0; look < 1000 && progress == ReopenProgress::Running; ++look) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        progress = mixer.reopenOutput();
    }
    return progress;
}

TEST(OpenAlMixerReopen, AReopenedDefaultOutputStartsEmptyAndTakesSoundsAgain) {
    ASSERT_TRUE(kNullOutputChosen);
    OpenAlMixer mixer;
    ASSERT_TRUE(mixer.open());
    ASSERT_TRUE(mixer.loadSound(kShiftUpSound, builtInSoundImage(kShiftUpSound)));
    mixer.playSound(kShiftUpSound, Playback::Extra, Repeat::Loop, 50);
    EXPECT_TRUE(mixer.outputConnected());
    // Two live sources: the loaded sound's own main source and the playing extra.
    EXPECT_EQ(liveSources(), 2);

    // Handed over as if it had been lost.
    EXPECT_EQ(mixer.reopenOutput(), ReopenProgress::Running);
    EXPECT_FALSE(mixer.outputConnected());
    // Played while the attempt runs, with no output; it must leave no source behind.
    mixer.playSound(kShiftUpSound, Playback::Main, Repeat::Loop, 50);  // nothing to play on
    ASSERT_EQ(reopenedOrFailed(mixer), ReopenProgress::Reopened);

    EXPECT_TRUE(mixer.outputConnected());
    EXPECT_EQ(liveSources(), 0) << "the sounds went with the old output";
    ASSERT_TRUE(mixer.loadSound(kShiftUpSound, builtInSoundImage(kShiftUpSound)));
    mixer.playSound(kShiftUpSound, Playback::Main, Repeat::Loop, 50);
    mixer.setPlaybackRate(kShiftUpSound, 6000);
    // Loading and playing again on the new output creates exactly one source, the main one.
    EXPECT_EQ(liveSources(), 1);
    ALint state = AL_STOPPED;
    // Name 1 is asked because OpenAL Soft numbers sources from 1 and reuses freed numbers, so the
    // new main source takes it.
    alGetSourcei(1, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING);
}

TEST(OpenAlMixerReopen, GoingAwayWhileAnAttemptRunsLeavesNothingOpen) {
    auto mixer = std::make_unique<OpenAlMixer>();
    ASSERT_TRUE(mixer->open());
    EXPECT_EQ(mixer->reopenOutput(), ReopenProgress::Running);
    // Destroying the mixer while the attempt runs must leave no current context.
    mixer.reset();  // waits for the attempt and closes what it opened
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
}

TEST(OpenAlMixerReopen, TheOfflineOutputIsNeverLost) {
    OpenAlMixer mixer{OpenAlMixer::Output::Offline};
    ASSERT_TRUE(mixer.open());
    ASSERT_TRUE(mixer.loadSound(kTone, toneImage(kToneHz, kToneAmplitude, kToneRate, kToneFrames)));
    EXPECT_TRUE(mixer.outputConnected());
    // The offline output cannot be reopened, yet it stays connected and keeps rendering the tone.
    EXPECT_EQ(mixer.reopenOutput(), ReopenProgress::Failed);
    mixer.playSound(kTone, Playback::Main, Repeat::Loop, std::nullopt);
    std::vector<float> out(4410);
    ASSERT_TRUE(mixer.renderOffline(out));
    EXPECT_GT(rms(out), 0.1);
}

}  // namespace
}  // namespace zendrov
