#include "audio/engine_audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "audio/built_in_sounds.h"

namespace zendrov {
namespace {

using Calls = std::vector<std::string>;

Calls operator+(Calls a, const Calls& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Writes every mixer call down as one readable line. Position queries are answered from
// `positions`, not written; loads, starts, stops and seeks set them, and the test moves on the
// main playbacks that are `playing`.
// Its output can be lost, and comes back at the first attempt to reopen it.
class RecordingMixer final : public SoundMixer {
  public:
    Calls calls;
    std::map<int, std::vector<uint8_t>> images;
    std::map<int, int32_t> positions;
    std::set<int> playing;
    bool opens = true;
    bool connected = true;

    bool open() override {
        calls.push_back("open");
        return opens;
    }
    bool loadSound(int sound, std::span<const uint8_t> wavImage) override {
        calls.push_back("load " + std::to_string(sound));
        images[sound].assign(wavImage.begin(), wavImage.end());
        positions[sound] = 0;
        playing.erase(sound);
        return true;
    }
    void playSound(int sound, Playback playback, Repeat repeat,
                   std::optional<int32_t> volumePercent) override {
        calls.push_back("play " + std::to_string(sound) +
                        (playback == Playback::Main ? " main" : " extra") +
                        (repeat == Repeat::Loop ? " loop " : " once ") +
                        (volumePercent ? std::to_string(*volumePercent) : "-"));
        if (playback == Playback::Main) {
            positions[sound] = 0;
            playing.insert(sound);
        }
    }
    void setPlaybackRate(int sound, int32_t rateHz) override {
        calls.push_back("rate " + std::to_string(sound) + " " + std::to_string(rateHz));
    }
    void setVolume(int sound, int32_t volumePercent) override {
        calls.push_back("volume " + std::to_string(sound) + " " + std::to_string(volumePercent));
    }
    void setMixShare(int sound, float share) override {
        calls.push_back("share " + std::to_string(sound) + " " + number(share));
    }
    void stopAndRewind(int sound) override {
        calls.push_back("stop " + std::to_string(sound));
        positions[sound] = 0;
        playing.erase(sound);
    }
    void pauseSound(int sound) override {
        calls.push_back("pause " + std::to_string(sound));
        playing.erase(sound);
    }
    std::optional<int32_t> mainPosition(int sound) override { return positions[sound]; }
    void setMainPosition(int sound, int32_t frame) override {
        calls.push_back("seek " + std::to_string(sound) + " " + std::to_string(frame));
        positions[sound] = frame;
    }
    void resumeSound(int sound, Repeat repeat) override {
        calls.push_back("resume " + std::to_string(sound) +
                        (repeat == Repeat::Loop ? " loop" : " once"));
        playing.insert(sound);
    }
    bool outputConnected() override { return connected; }
    ReopenProgress reopenOutput() override {
        calls.push_back("reopen");
        connected = true;
        return ReopenProgress::Reopened;
    }
};

// The sounds of the voice that the tests below name (engine_voice.h).
constexpr int kIdle = 0;
constexpr int kOverrun1575 = 4;
constexpr int kLoad1050 = 9;

class EngineAudioTest : public testing::Test {
  protected:
    Calls takeCalls() { return std::exchange(mixer.calls, {}); }

    // One simulation step; then, unless told otherwise, the mixer plays on for a while, which
    // moves every playing main playback on.
    void step(int32_t rpm, bool throttle = false, bool mixerPlaysOn = true) {
        VehicleState state;
        state.rpm = rpm;
        state.throttle = throttle ? 1 : 0;
        audio.updateEngineSound(state, settings);
        if (mixerPlaysOn) {
            for (const int sound : mixer.playing) {
                mixer.positions[sound] += 735;
            }
        }
    }

    // The shares a sound was given, in order.
    static std::vector<std::string> sharesOf(const Calls& calls, int sound) {
        const std::string prefix = "share " + std::to_string(sound) + " ";
        std::vector<std::string> shares;
        for (const std::string& call : calls) {
            if (call.starts_with(prefix)) {
                shares.push_back(call.substr(prefix.size()));
            }
        }
        return shares;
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

TEST_F(EngineAudioTest, LoadSoundsGivesTheMixerEveryBuiltInImageByNumber) {
    audio.loadSounds();
    Calls expected;
    for (int sound = 0; sound < kBuiltInSoundCount; ++sound) {
        expected.push_back("load " + std::to_string(sound));
    }
    EXPECT_EQ(takeCalls(), expected);
    for (int sound = 0; sound < kBuiltInSoundCount; ++sound) {
        EXPECT_FALSE(mixer.images[sound].empty());
        EXPECT_EQ(mixer.images[sound], builtInSoundImage(sound)) << sound;
    }
}

// The voice starts at the loaded volume, so that a muted user hears nothing before the first step.
struct StartCase {
    const char* name;
    int32_t volumePercent;
    Calls calls;
    friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
};

class EngineAudioStart : public EngineAudioTest, public testing::WithParamInterface<StartCase> {};

TEST_P(EngineAudioStart, IdlesAtTheLoadedVolumeAtFiveHundredRpm) {
    settings.volumePercent = GetParam().volumePercent;
    audio.startEngineSound();
    EXPECT_EQ(takeCalls(), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    EngineAudio, EngineAudioStart,
    testing::Values(
        StartCase{"Default", 50, {"share 0 1", "play 0 main loop 50", "rate 0 21000"}},
        StartCase{"MutedStartsSilent", 0, {"share 0 1", "play 0 main loop 0", "rate 0 21000"}},
        StartCase{"LoudFileValueGoesOutAsLoaded",
                  150,
                  {"share 0 1", "play 0 main loop 150", "rate 0 21000"}}),
    [](const testing::TestParamInfo<StartCase>& info) { return info.param.name; });

// --- one step after the start ---

struct StepCase {
    const char* name;
    int32_t rpm;
    bool throttle;
    int32_t volumePercent;
    Calls calls;
    int32_t idlePosition = 0;  ///< where the playing idle loop is
    friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }
};

class EngineAudioStep : public EngineAudioTest, public testing::WithParamInterface<StepCase> {};

TEST_P(EngineAudioStep, PitchesAndBlendsTheLoopsAndStopsBelowTenRpm) {
    audio.startEngineSound();
    takeCalls();
    settings.volumePercent = GetParam().volumePercent;
    mixer.positions[kIdle] = GetParam().idlePosition;
    step(GetParam().rpm, GetParam().throttle);
    EXPECT_EQ(takeCalls(), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    EngineAudio, EngineAudioStep,
    testing::Values(
        StepCase{"IdleBelowTheLowestLoop",
                 1000,
                 false,
                 50,
                 {"rate 0 42000", "volume 0 50", "share 0 1"}},
        StepCase{
            "LowestRunningSpeed", 350, false, 50, {"rate 0 14700", "volume 0 50", "share 0 1"}},
        StepCase{"TenRpmStillPlays", 10, false, 50, {"rate 0 420", "volume 0 50", "share 0 1"}},
        StepCase{"NineRpmStops", 9, false, 50, {"stop 0"}},
        StepCase{"StoppedEngineStops", 0, false, 50, {"stop 0"}},
        StepCase{"VolumeGoesOutAsTheSettingsHoldIt",
                 1000,
                 false,
                 150,
                 {"rate 0 42000", "volume 0 150", "share 0 1"}},
        StepCase{"SilentVolumeStillSetEveryStep",
                 1000,
                 false,
                 0,
                 {"rate 0 42000", "volume 0 0", "share 0 1"}},
        // The idle is a quarter into a firing (of 420 samples); the next loop's firings last 280.
        StepCase{
            "AtTheNextLoopTheIdleFadesAndItJoinsInStep",
            1575,
            false,
            50,
            {"share 0 0", "rate 4 44100", "volume 4 50", "share 4 1", "seek 4 70", "resume 4 loop"},
            3 * 420 + 105},
        StepCase{"QuickDownshiftsPitchTheTopLoopUp",
                 26900,
                 false,
                 50,
                 {"share 0 0", "rate 8 188300", "volume 8 50", "share 8 1", "seek 8 0",
                  "resume 8 loop"}},
        StepCase{"ARateTooHighForAnIntegerGoesOutAsTheFastest",
                 400000000,
                 false,
                 50,
                 {"share 0 0", "rate 8 2147483647", "volume 8 50", "share 8 1", "seek 8 0",
                  "resume 8 loop"}},
        StepCase{"ThrottleGlidesAQuarterIntoTheLoadLoop",
                 1000,
                 true,
                 50,
                 {"rate 0 42000", "volume 0 50", "share 0 0.92388", "rate 9 42000", "volume 9 50",
                  "share 9 0.382683", "seek 9 0", "resume 9 loop"}}),
    [](const testing::TestParamInfo<StepCase>& info) { return info.param.name; });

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
        CueCase{"EngineStartIdlesFromTheBeginning",
                AudioCue::EngineStartCue,
                50,
                {"share 0 1", "play 0 main loop 50"}},
        CueCase{"NitroStartsOverThenTakesItsVolume",
                AudioCue::NitroCue,
                80,
                {"play 3 main once -", "volume 3 80"}},
        CueCase{"SilentVolumeReachesEffects", AudioCue::ShiftUpCue, 0, {"play 1 extra once 0"}}),
    [](const testing::TestParamInfo<CueCase>& info) { return info.param.name; });

// --- the voice over several steps ---

TEST_F(EngineAudioTest, ThrottleGlidesTheLoadLoopInAndOutAndPausesWhatFellSilent) {
    audio.startEngineSound();
    takeCalls();
    std::vector<Calls> steps;
    for (const bool throttle : {true, true, true, true, true, false, false, false, false, false}) {
        step(1000, throttle);
        steps.push_back(takeCalls());
    }
    Calls pedalDown;
    Calls pedalUp;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        Calls& calls = i < 5 ? pedalDown : pedalUp;
        calls = calls + steps[i];
    }
    EXPECT_EQ(sharesOf(pedalDown, kLoad1050),
              (std::vector<std::string>{"0.382683", "0.707107", "0.92388", "1", "1"}));
    EXPECT_EQ(sharesOf(pedalDown, kIdle),
              (std::vector<std::string>{"0.92388", "0.707107", "0.382683", "0"}));
    EXPECT_EQ(sharesOf(pedalUp, kLoad1050),
              (std::vector<std::string>{"0.92388", "0.707107", "0.382683", "0"}));
    auto has = [](const Calls& calls, const char* call) {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    };
    // Silent for one step at share 0, paused in the next; the idle goes on when heard again.
    EXPECT_FALSE(has(steps[3], "pause 0"));
    EXPECT_TRUE(has(steps[4], "pause 0"));
    EXPECT_TRUE(has(steps[5], "resume 0 loop"));
    EXPECT_FALSE(has(steps[8], "pause 9"));
    EXPECT_TRUE(has(steps[9], "pause 9"));
}

TEST_F(EngineAudioTest, NitroIsLoadForTheStepItFiresIn) {
    audio.startEngineSound();
    audio.onAudioCue(AudioCue::NitroCue);
    step(1000);
    step(1000);
    EXPECT_EQ(sharesOf(takeCalls(), kLoad1050), (std::vector<std::string>{"0.382683", "0"}));
}

TEST_F(EngineAudioTest, StallSilencesTheVoiceUntilTheEngineIsStartedAgain) {
    audio.startEngineSound();
    step(1000, true);
    takeCalls();
    step(0);  // stalled
    EXPECT_EQ(takeCalls(), (Calls{"stop 0", "stop 9"}));
    step(0);
    step(500);  // a shift with the engine off lifts the speed for one step
    EXPECT_EQ(takeCalls(), Calls{}) << "nothing but a start cue plays the voice again";

    audio.onAudioCue(AudioCue::EngineStartCue);
    step(1000, true);
    EXPECT_EQ(takeCalls(), (Calls{"share 0 1", "play 0 main loop 50", "rate 0 42000", "volume 0 50",
                                  "share 0 0.92388", "rate 9 42000", "volume 9 50",
                                  "share 9 0.382683", "seek 9 0", "resume 9 loop"}))
        << "from the beginning, and off load";
}

TEST_F(EngineAudioTest, ASilentLoopIsPausedOnlyOnceTheMixerHasPlayedOn) {
    audio.startEngineSound();
    step(1575, false, false);  // the idle falls silent
    step(1575, false, false);  // a second step before the mixer has played anything
    Calls calls = takeCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "pause 0"), 0);
    step(1575);
    step(1575);
    calls = takeCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "pause 0"), 1);
}

TEST_F(EngineAudioTest, AStopRewindsPausedLoopsToo) {
    audio.startEngineSound();
    step(1575);
    step(1575);
    const Calls calls = takeCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "pause 0"), calls.end());
    step(0);
    EXPECT_EQ(takeCalls(), (Calls{"stop 0", "stop 4"}));
}

// --- a lost output that comes back ---

Calls reloadCalls() {
    Calls calls{"reopen"};
    for (int sound = 0; sound < kBuiltInSoundCount; ++sound) {
        calls.push_back("load " + std::to_string(sound));
    }
    return calls;
}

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
    step(1000, true);
    for (const AudioCue cue : {AudioCue::ShiftUpCue, AudioCue::ShiftDownCue, AudioCue::NitroCue}) {
        audio.onAudioCue(cue);
    }
    step(1000);
    takeCalls();
    mixer.connected = false;

    settings.volumePercent = GetParam().volumePercent;
    step(GetParam().rpm);
    EXPECT_EQ(takeCalls(), reloadCalls() + GetParam().calls);
    EXPECT_EQ(lines, (std::vector<std::string>{std::string(OutputReconnect::kLostLine),
                                               std::string(OutputReconnect::kBackLine)}));
}

INSTANTIATE_TEST_SUITE_P(
    EngineAudio, EngineAudioReturn,
    testing::Values(ReturnCase{"RunningEngineIdlesAgainFromTheStartThenBlends",
                               4410,
                               50,
                               {"share 0 1", "play 0 main loop 50", "share 0 0", "rate 7 44100",
                                "volume 7 50", "share 7 1", "seek 7 0", "resume 7 loop"}},
                    ReturnCase{"StoppedEngineStaysSilent", 0, 50, {}},
                    ReturnCase{"BelowTenRpmCountsAsStopped", 9, 50, {}},
                    ReturnCase{"SilentVolumeComesBackSilent",
                               350,
                               0,
                               {"share 0 1", "play 0 main loop 0", "rate 0 14700", "volume 0 0",
                                "share 0 1"}}),
    [](const testing::TestParamInfo<ReturnCase>& info) { return info.param.name; });

TEST_F(EngineAudioTest, AfterTheReturnStepsAreOrdinaryOnes) {
    step(1000);
    mixer.connected = false;
    step(1000);
    takeCalls();
    step(1000);
    EXPECT_EQ(takeCalls(), (Calls{"rate 0 42000", "volume 0 50", "share 0 1"}))
        << "sounds loaded only once";
}

TEST_F(EngineAudioTest, BothArrowsInOneStepPlayBothShiftSounds) {
    audio.onAudioCue(AudioCue::ShiftUpCue);
    audio.onAudioCue(AudioCue::ShiftDownCue);
    EXPECT_EQ(takeCalls(), (Calls{"play 1 extra once 50", "play 2 extra once 50"}));
}

}  // namespace
}  // namespace zendrov

namespace zendrov {
namespace {

// --- another bank while the engine runs ---

// A set of two loops, made at 2000 rpm on load and on the overrun, a V8 (four firings a
// revolution), with its own shift-up sound.
std::shared_ptr<const SoundBank> twoLoopSet() {
    auto bank = std::make_shared<SoundBank>();
    bank->voice.firingsPerRevolution = 4.0;
    bank->voice.loops = {{kFirstSetLoopSound, 2000, false, 44100},
                         {kFirstSetLoopSound + 1, 2000, true, 44100}};
    bank->images[kFirstSetLoopSound] = {1, 2, 3};
    bank->images[kFirstSetLoopSound + 1] = {4, 5, 6};
    bank->images[kShiftUpSound] = {7, 8, 9};
    return bank;
}

bool contains(const Calls& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

TEST_F(EngineAudioTest, AnotherBankWhileRunningPlaysOnAtTheSameSpeedWithItsOwnLoops) {
    audio.loadSounds();
    audio.startEngineSound();
    step(3000, true);
    step(3000, true);
    takeCalls();

    const std::shared_ptr<const SoundBank> set = twoLoopSet();
    audio.useSoundBank(set);
    const Calls calls = takeCalls();
    // The V12's playing loops stop; the V12's loops the set lacks are let go (an empty image);
    // the set's own sounds are loaded, the effects it lacks from the built-in ones.
    EXPECT_TRUE(contains(calls, "stop 6"));
    for (int sound = 4; sound < kBuiltInSoundCount; ++sound) {
        EXPECT_TRUE(contains(calls, "load " + std::to_string(sound))) << sound;
        EXPECT_TRUE(mixer.images[sound].empty()) << sound;
    }
    EXPECT_EQ(mixer.images[kShiftUpSound], (std::vector<uint8_t>{7, 8, 9}));
    EXPECT_EQ(mixer.images[kNitroSound], builtInSoundImage(kNitroSound));
    EXPECT_EQ(mixer.images[kFirstSetLoopSound], (std::vector<uint8_t>{1, 2, 3}));
    // At once, not at the next step: the on-load loop at 3000 rpm, pitched from 2000 rpm.
    EXPECT_TRUE(contains(calls, "rate " + std::to_string(kFirstSetLoopSound + 1) + " 66150"));
    EXPECT_TRUE(mixer.playing.contains(kFirstSetLoopSound + 1));
    EXPECT_EQ(audio.soundBank(), set);

    // And on from there at the next steps, as any voice.
    step(4000, true);
    EXPECT_TRUE(contains(takeCalls(), "rate " + std::to_string(kFirstSetLoopSound + 1) + " 88200"));
}

// However long the loading takes, no silence comes between the voices: the old one plays on
// while the new one's loops are loaded, and only then fades out as the new one starts.
TEST_F(EngineAudioTest, AnotherBanksLoopsAreLoadedBeforeTheOldVoiceStops) {
    audio.loadSounds();
    audio.startEngineSound();
    step(3000, true);
    takeCalls();
    audio.useSoundBank(twoLoopSet());
    const Calls calls = takeCalls();
    const auto at = [&](const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) - calls.begin();
    };
    const auto firstStop =
        std::find_if(calls.begin(), calls.end(),
                     [](const std::string& call) { return call.starts_with("stop "); }) -
        calls.begin();
    const auto started = at("resume " + std::to_string(kFirstSetLoopSound + 1) + " loop");
    ASSERT_LT(started, std::ssize(calls));
    EXPECT_LT(at("load " + std::to_string(kFirstSetLoopSound)), firstStop);
    EXPECT_LT(at("load " + std::to_string(kFirstSetLoopSound + 1)), firstStop);
    EXPECT_LT(firstStop, started);
}

// A set may have its loops recorded on load only, or on the overrun only: those loops sound
// whatever the throttle, at idle and after lifting off as on load, never silence.
struct OneLoadCase {
    const char* name;
    bool onLoad;  ///< how every loop of the set was recorded
    friend void PrintTo(const OneLoadCase& c, std::ostream* os) { *os << c.name; }
};

class EngineAudioOneLoad : public EngineAudioTest, public testing::WithParamInterface<OneLoadCase> {
  protected:
    // The share the latest call gave `sound`; -1 for none.
    static double latestShare(const Calls& calls, int sound) {
        const std::vector<std::string> shares = sharesOf(calls, sound);
        return shares.empty() ? -1.0 : std::stod(shares.back());
    }
};

TEST_P(EngineAudioOneLoad, SoundsAtIdleAndAfterLiftingOff) {
    constexpr int kLow = kFirstSetLoopSound;
    constexpr int kHigh = kFirstSetLoopSound + 1;
    auto bank = std::make_shared<SoundBank>();
    bank->voice.firingsPerRevolution = 4.0;
    bank->voice.loops = {{kLow, 2000, GetParam().onLoad, 44100},
                         {kHigh, 5000, GetParam().onLoad, 44100}};
    bank->images[kLow] = {1, 2, 3};
    bank->images[kHigh] = {4, 5, 6};
    audio.loadSounds();
    audio.useSoundBank(bank);
    audio.startEngineSound();
    takeCalls();

    // Idle, off load: the low loop alone, pitched from 2000 down to 1000 rpm.
    step(1000);
    const Calls idle = takeCalls();
    EXPECT_EQ(mixer.playing, (std::set<int>{kLow}));
    EXPECT_TRUE(contains(idle, "rate " + std::to_string(kLow) + " 22050"));
    EXPECT_DOUBLE_EQ(latestShare(idle, kLow), 1.0);

    // On load at 3000 rpm, then lifted off there, the glide long over: both loops, 3000 rpm lying
    // 0.4425 of the way from 2000 to 5000 on a logarithmic scale, so at cos and sin of 0.4425 of
    // a quarter turn: 0.7680 and 0.6405.
    for (int i = 0; i < 10; ++i) {
        step(3000, true);
        EXPECT_EQ(mixer.playing, (std::set<int>{kLow, kHigh})) << "step " << i << " on load";
    }
    for (int i = 0; i < kLoadGlideSteps + 2; ++i) {
        step(3000, false);
        EXPECT_EQ(mixer.playing, (std::set<int>{kLow, kHigh})) << "step " << i << " off load";
    }
    const Calls lifted = takeCalls();
    EXPECT_NEAR(latestShare(lifted, kLow), 0.7680, 1e-4);
    EXPECT_NEAR(latestShare(lifted, kHigh), 0.6405, 1e-4);
    EXPECT_TRUE(contains(lifted, "rate " + std::to_string(kHigh) + " 26460"));
}

INSTANTIATE_TEST_SUITE_P(EngineAudio, EngineAudioOneLoad,
                         testing::Values(OneLoadCase{"AllOnLoad", true},
                                         OneLoadCase{"AllOnTheOverrun", false}),
                         [](const testing::TestParamInfo<OneLoadCase>& info) {
                             return info.param.name;
                         });

TEST_F(EngineAudioTest, BackToTheBuiltInLetsTheSetsLoopsGo) {
    audio.loadSounds();
    audio.useSoundBank(twoLoopSet());
    takeCalls();
    audio.useSoundBank(builtInSoundBank());
    EXPECT_TRUE(mixer.images[kFirstSetLoopSound].empty());
    EXPECT_TRUE(mixer.images[kFirstSetLoopSound + 1].empty());
    for (int sound = 0; sound < kBuiltInSoundCount; ++sound) {
        EXPECT_EQ(mixer.images[sound], builtInSoundImage(sound)) << sound;
    }
}

TEST_F(EngineAudioTest, AStoppedEngineStaysSilentWithAnotherBank) {
    audio.loadSounds();
    audio.startEngineSound();
    step(0);
    takeCalls();
    audio.useSoundBank(twoLoopSet());
    EXPECT_TRUE(mixer.playing.empty());
    // The start plays the set's first loop, the overrun one.
    audio.onAudioCue(AudioCue::EngineStartCue);
    EXPECT_TRUE(mixer.playing.contains(kFirstSetLoopSound));
}

}  // namespace
}  // namespace zendrov
