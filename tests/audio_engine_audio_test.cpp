#include "audio/engine_audio.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "audio/built_in_sounds.h"

namespace zendrov {
namespace {

using Calls = std::vector<std::string>;

// Writes every mixer call down as one readable line. Its output can be lost, and comes back at
// the first attempt to reopen it.
class RecordingMixer final : public SoundMixer {
  public:
    Calls calls;
    std::map<int, std::vector<uint8_t>> images;
    bool opens = true;
    bool connected = true;

    bool open() override {
        calls.push_back("open");
        return opens;
    }
    bool loadSound(int sound, std::span<const uint8_t> wavImage) override {
        calls.push_back("load " + std::to_string(sound));
        images[sound].assign(wavImage.begin(), wavImage.end());
        return true;
    }
    void playSound(int sound, Playback playback, Repeat repeat,
                   std::optional<int32_t> volumePercent) override {
        calls.push_back("play " + std::to_string(sound) +
                        (playback == Playback::Main ? " main" : " extra") +
                        (repeat == Repeat::Loop ? " loop " : " once ") +
                        (volumePercent ? std::to_string(*volumePercent) : "-"));
    }
    void setPlaybackRate(int sound, int32_t rateHz) override {
        calls.push_back("rate " + std::to_string(sound) + " " + std::to_string(rateHz));
    }
    void setVolume(int sound, int32_t volumePercent) override {
        calls.push_back("volume " + std::to_string(sound) + " " + std::to_string(volumePercent));
    }
    void stopAndRewind(int sound) override { calls.push_back("stop " + std::to_string(sound)); }
    bool outputConnected() override { return connected; }
    ReopenProgress reopenOutput() override {
        calls.push_back("reopen");
        connected = true;
        return ReopenProgress::Reopened;
    }
};

class EngineAudioTest : public testing::Test {
  protected:
    Calls takeCalls() { return std::exchange(mixer.calls, {}); }

    void frame(int32_t rpm) {
        VehicleState state;
        state.rpm = rpm;
        audio.updateEngineSound(state, settings);
    }

    RecordingMixer mixer;
    DriveSettings settings = defaultDriveSettings();
    std::vector<std::string> lines;
    EngineAudio audio{mixer, settings,
                      OutputReconnect{OutputReconnect::Clock::now,
                                      [this](std::string_view line) { lines.emplace_back(line); }}};
};

TEST_F(EngineAudioTest, InitAudioReportsWhetherTheOutputOpened) {
    EXPECT_TRUE(audio.initAudio());
    EXPECT_TRUE(lines.empty());
    mixer.opens = false;
    EXPECT_FALSE(audio.initAudio());
    EXPECT_EQ(lines, std::vector<std::string>{std::string(OutputReconnect::kNoOutputLine)});
}

TEST_F(EngineAudioTest, LoadSoundsGivesTheMixerTheFourBuiltInImagesByNumber) {
    audio.loadSounds();
    EXPECT_EQ(takeCalls(), (Calls{"load 0", "load 1", "load 2", "load 3"}));
    for (int sound = 0; sound < kBuiltInSoundCount; ++sound) {
        EXPECT_FALSE(mixer.images[sound].empty());
        EXPECT_EQ(mixer.images[sound], builtInSoundImage(sound)) << sound;
    }
}

// The loop starts at the loaded volume, so that a muted user hears nothing before the first frame.
struct StartCase {
    const char* name;
    int32_t volumePercent;
    Calls calls;
    friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
};

class EngineAudioStart : public EngineAudioTest, public testing::WithParamInterface<StartCase> {};

TEST_P(EngineAudioStart, LoopsAtTheLoadedVolumeAndThreeThousandHertz) {
    settings.volumePercent = GetParam().volumePercent;
    audio.startEngineSound();
    EXPECT_EQ(takeCalls(), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    EngineAudio, EngineAudioStart,
    testing::Values(
        StartCase{"Default", 50, {"play 0 main loop 50", "rate 0 3000"}},
        StartCase{"MutedStartsSilent", 0, {"play 0 main loop 0", "rate 0 3000"}},
        StartCase{"LoudFileValueGoesOutAsLoaded", 150, {"play 0 main loop 150", "rate 0 3000"}}),
    [](const testing::TestParamInfo<StartCase>& info) { return info.param.name; });

// --- one frame ---

struct FrameCase {
    const char* name;
    int32_t rpm;
    int32_t volumePercent;
    Calls calls;
    friend void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }
};

class EngineAudioFrame : public EngineAudioTest, public testing::WithParamInterface<FrameCase> {};

TEST_P(EngineAudioFrame, SetsRateAndVolumeAndStopsBelowTenRpm) {
    settings.volumePercent = GetParam().volumePercent;
    frame(GetParam().rpm);
    EXPECT_EQ(takeCalls(), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    EngineAudio, EngineAudioFrame,
    testing::Values(
        FrameCase{"IdleAtSixThousandHertz", 1000, 50, {"rate 0 6000", "volume 0 50"}},
        FrameCase{"RecordedPitchAt3675Rpm", 3675, 50, {"rate 0 22050", "volume 0 50"}},
        FrameCase{"LowestRunningSpeed", 350, 50, {"rate 0 2100", "volume 0 50"}},
        FrameCase{"TenRpmStillPlays", 10, 50, {"rate 0 60", "volume 0 50"}},
        FrameCase{"NineRpmStops", 9, 50, {"rate 0 54", "volume 0 50", "stop 0"}},
        FrameCase{"StoppedEngineAsksForZeroAndStops", 0, 50, {"rate 0 0", "volume 0 50", "stop 0"}},
        FrameCase{"QuickDownshiftsAskForAHighRate", 26900, 50, {"rate 0 161400", "volume 0 50"}},
        FrameCase{"RateIsA32BitProduct", 400000000, 50, {"rate 0 -1894967296", "volume 0 50"}},
        FrameCase{"VolumeGoesOutAsTheSettingsHoldIt", 1000, 150, {"rate 0 6000", "volume 0 150"}},
        FrameCase{"SilentVolumeStillSetEveryFrame", 1000, 0, {"rate 0 6000", "volume 0 0"}}),
    [](const testing::TestParamInfo<FrameCase>& info) { return info.param.name; });

// --- cues ---

struct CueCase {
    const char* name;
    AudioCue cue;
    int32_t volumePercent;
    Calls calls;
    friend void PrintTo(const CueCase& c, std::ostream* os) { *os << c.name; }
};

class EngineAudioCue : public EngineAudioTest, public testing::WithParamInterface<CueCase> {};

TEST_P(EngineAudioCue, PlaysItsSoundAtTheLiveVolume) {
    // Set after construction: the cue reads the settings as they are when it comes.
    settings.volumePercent = GetParam().volumePercent;
    audio.onAudioCue(GetParam().cue);
    EXPECT_EQ(takeCalls(), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    EngineAudio, EngineAudioCue,
    testing::Values(
        CueCase{"ShiftUpOnANewExtraPlayback", AudioCue::ShiftUpCue, 70, {"play 1 extra once 70"}},
        CueCase{
            "ShiftDownOnANewExtraPlayback", AudioCue::ShiftDownCue, 30, {"play 2 extra once 30"}},
        CueCase{"EngineStartLoopsFromTheBeginning",
                AudioCue::EngineStartCue,
                50,
                {"play 0 main loop 50"}},
        CueCase{"NitroStartsOverThenTakesItsVolume",
                AudioCue::NitroCue,
                80,
                {"play 3 main once -", "volume 3 80"}},
        CueCase{"SilentVolumeReachesEffects", AudioCue::ShiftUpCue, 0, {"play 1 extra once 0"}}),
    [](const testing::TestParamInfo<CueCase>& info) { return info.param.name; });

// --- the engine loop over several frames ---

TEST_F(EngineAudioTest, StallSilencesTheLoopUntilTheEngineIsStartedAgain) {
    audio.startEngineSound();
    frame(1000);
    frame(0);  // stalled
    takeCalls();
    frame(0);
    frame(0);
    EXPECT_EQ(takeCalls(),
              (Calls{"rate 0 0", "volume 0 50", "stop 0", "rate 0 0", "volume 0 50", "stop 0"}))
        << "nothing but a start cue plays the loop again";

    audio.onAudioCue(AudioCue::EngineStartCue);
    frame(1000);
    EXPECT_EQ(takeCalls(), (Calls{"play 0 main loop 50", "rate 0 6000", "volume 0 50"}));
}

// --- a lost output that comes back ---

struct ReturnCase {
    const char* name;
    int32_t rpm;
    int32_t volumePercent;
    Calls calls;
    friend void PrintTo(const ReturnCase& c, std::ostream* os) { *os << c.name; }
};

class EngineAudioReturn : public EngineAudioTest, public testing::WithParamInterface<ReturnCase> {};

TEST_P(EngineAudioReturn, PutsTheSoundsBackAsTheSimulationIsNow) {
    // Everything that can play does, then the output goes.
    audio.startEngineSound();
    frame(1000);
    for (const AudioCue cue : {AudioCue::ShiftUpCue, AudioCue::ShiftDownCue, AudioCue::NitroCue}) {
        audio.onAudioCue(cue);
    }
    takeCalls();
    mixer.connected = false;

    settings.volumePercent = GetParam().volumePercent;
    frame(GetParam().rpm);
    EXPECT_EQ(takeCalls(), GetParam().calls);
    EXPECT_EQ(lines, (std::vector<std::string>{std::string(OutputReconnect::kLostLine),
                                               std::string(OutputReconnect::kBackLine)}));
}

INSTANTIATE_TEST_SUITE_P(
    EngineAudio, EngineAudioReturn,
    testing::Values(ReturnCase{"RunningEngineLoopsAgainAtItsRateAndVolume",
                               4000,
                               50,
                               {"reopen", "load 0", "load 1", "load 2", "load 3",
                                "play 0 main loop 50", "rate 0 24000", "volume 0 50"}},
                    ReturnCase{"StoppedEngineStaysSilent",
                               0,
                               50,
                               {"reopen", "load 0", "load 1", "load 2", "load 3", "rate 0 0",
                                "volume 0 50", "stop 0"}},
                    ReturnCase{"BelowTenRpmCountsAsStopped",
                               9,
                               50,
                               {"reopen", "load 0", "load 1", "load 2", "load 3", "rate 0 54",
                                "volume 0 50", "stop 0"}},
                    ReturnCase{"SilentVolumeComesBackSilent",
                               350,
                               0,
                               {"reopen", "load 0", "load 1", "load 2", "load 3",
                                "play 0 main loop 0", "rate 0 2100", "volume 0 0"}}),
    [](const testing::TestParamInfo<ReturnCase>& info) { return info.param.name; });

TEST_F(EngineAudioTest, AfterTheReturnFramesAreOrdinaryOnes) {
    frame(1000);
    mixer.connected = false;
    frame(1000);
    takeCalls();
    frame(1000);
    EXPECT_EQ(takeCalls(), (Calls{"rate 0 6000", "volume 0 50"})) << "sounds loaded only once";
}

TEST_F(EngineAudioTest, BothArrowsInOneFramePlayBothShiftSounds) {
    audio.onAudioCue(AudioCue::ShiftUpCue);
    audio.onAudioCue(AudioCue::ShiftDownCue);
    EXPECT_EQ(takeCalls(), (Calls{"play 1 extra once 50", "play 2 extra once 50"}));
}

}  // namespace
}  // namespace zendrov
