// The engine's voice through OpenAL Soft's wave-file writer, driven step by step as the program
// drives it: idle, a rev in neutral to the limiter and round its cycle, a lift-off back to idle,
// a stop, and a start into first gear with nitro and shifts on top. About fourteen seconds of
// real time; everything the voice must do is measured from that one recording. A second run
// holds the engine at steady speeds to hear which engine order the voice fires at.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "audio/engine_audio.h"
#include "audio/engine_voice.h"
#include "audio/openal_mixer.h"
#include "audio_measure.h"
#include "audio_wave_writer.h"
#include "drivetrain_rig.h"
#include "sim/drivetrain.h"
#include "sim/simulation_constants.h"

namespace zendrov {
namespace {

using namespace zendrov::test;
using testrig::keysDown;

constexpr int kOutputRate = kWaveOutputRate;
constexpr double kStepSeconds = 1.0 / 60.0;
constexpr std::size_t kMillisecond = kOutputRate / 1000;

// One simulation step of the run, and what it left behind.
struct StepLog {
    double seconds = 0.0;  ///< since the output opened, when the step's sound changes were made
    int32_t rpm = 0;
};

// The program's simulation step on a real mixer: the drivetrain stages with the engine audio as
// the cue sink, then the engine sound, one step every 1/60 s of real time.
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

    /// Plays `count` steps with `keys` down.
    void hold(const KeySnapshot& keys, int count) {
        for (int i = 0; i < count; ++i) {
            step(keys);
        }
    }

    /// Holds `keys` until `done` says the state is far enough, at most `limit` steps.
    template <typename Done>
    void holdUntil(const KeySnapshot& keys, Done done, int limit = 600) {
        for (int i = 0; i < limit && !done(state_); ++i) {
            step(keys);
        }
    }

    /// Presses and releases `key`; the drivetrain acts on the release.
    void tap(uint8_t key, const KeySnapshot& alsoHeld = {}) {
        KeySnapshot down = alsoHeld;
        down.set(key);
        hold(down, 1);
        hold(alsoHeld, 1);
    }

    /// Plays `count` steps with the engine held at `rpm`, on load or not: the engine sound alone,
    /// as at a steady speed, with no drivetrain to move it.
    void holdSteady(int32_t rpm, bool onLoad, int count) {
        for (int i = 0; i < count; ++i) {
            state_.rpm = rpm;
            state_.throttle = onLoad ? 1 : 0;
            audio_.updateEngineSound(state_, settings_);
            pace();
        }
    }

    /// As holdSteady, with the throttle open at part load: `load` of full load (0 is the engine
    /// falling to the speed part throttle holds, on the overrun).
    void holdSteadyAtPartLoad(int32_t rpm, float load, int count) {
        for (int i = 0; i < count; ++i) {
            state_.rpm = rpm;
            state_.throttle = 1;
            state_.load = load;
            audio_.updateEngineSound(state_, settings_);
            pace();
        }
        state_.load = 1.0f;
    }

    /// Steps of the opening every run starts with.
    struct Opening {
        int idleFrom = 0;  ///< the idle once it has settled
        int idleTo = 0;
        int revFrom = 0;  ///< the rev from idle
        int revTo = 0;    ///< the limiter's first cut
        int limiterTo = 0;
    };
    /// Idle in neutral; then the throttle held in neutral, up to the limiter's first cut and
    /// round its cycle.
    Opening idleAndRevIntoTheLimiter() {
        const KeySnapshot none;
        const KeySnapshot throttle = keysDown({KeyCode::W});
        const int32_t limit = defaultDriveSettings().rpmLimit;
        Opening o;
        hold(none, 80);
        o.idleFrom = 30;
        o.idleTo = steps();
        o.revFrom = steps();
        holdUntil(throttle, [&](const VehicleState& s) { return s.rpm == limit - 500; });
        o.revTo = steps() - 1;
        hold(throttle, 90);
        o.limiterTo = steps();
        return o;
    }

    int steps() const { return static_cast<int>(log.size()); }
    const VehicleState& state() const { return state_; }

    std::vector<StepLog> log;

  private:
    void step(const KeySnapshot& keys) {
        device_.keys = keys;
        selectActiveRatio(state_, settings_);
        updateRoadSpeed(state_, settings_);
        applyControls(state_, settings_, keyboard_, random_, audio_);
        applyStallRule(state_);
        audio_.updateEngineSound(state_, settings_);
        pace();
    }

    // Logs the step and waits for the next one's time.
    void pace() {
        const auto now = std::chrono::steady_clock::now();
        log.push_back({std::chrono::duration<double>(now - start_).count(), state_.rpm});
        std::this_thread::sleep_until(
            start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(log.size() * kStepSeconds)));
    }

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

// The steps [first, last) of a run as a stretch of the output, and their mean engine speed.
struct Stretch {
    std::span<const float> samples;
    double meanRpm = 0.0;
    double spread = 0.0;  ///< half the range of engine speeds in it, over the mean
};

// How far the output runs ahead of the steps: the writer mixes a little ahead of the clock, so
// a change made at a step is heard that much later in the file. Found from the stop below.
double outputLeadSeconds = 0.0;

std::size_t sampleAtStep(const std::vector<float>& out, const std::vector<StepLog>& log, int step) {
    const std::size_t index = std::min(static_cast<std::size_t>(std::max(step, 0)), log.size() - 1);
    const double seconds = std::max(0.0, log[index].seconds + outputLeadSeconds);
    return std::min(out.size(), static_cast<std::size_t>(seconds * kOutputRate));
}

Stretch stretchOf(const std::vector<float>& out, const std::vector<StepLog>& log, int first,
                  int last) {
    double sum = 0.0;
    int32_t lowest = log[static_cast<std::size_t>(first)].rpm;
    int32_t highest = lowest;
    for (int i = first; i < last; ++i) {
        const int32_t rpm = log[static_cast<std::size_t>(i)].rpm;
        sum += rpm;
        lowest = std::min(lowest, rpm);
        highest = std::max(highest, rpm);
    }
    const double mean = sum / (last - first);
    const std::size_t begin = sampleAtStep(out, log, first);
    const std::size_t end = std::max(begin, sampleAtStep(out, log, last));
    return {std::span(out).subspan(begin, end - begin), mean, (highest - lowest) / (2.0 * mean)};
}

// The first step in [from, to) after which the engine speed has passed `rpm` going up (or down).
int stepPassing(const std::vector<StepLog>& log, int from, int to, int32_t rpm, bool rising) {
    for (int i = std::max(from, 1); i < to; ++i) {
        const int32_t before = log[static_cast<std::size_t>(i - 1)].rpm;
        const int32_t after = log[static_cast<std::size_t>(i)].rpm;
        if (rising ? before < rpm && after >= rpm : before > rpm && after <= rpm) {
            return i;
        }
    }
    ADD_FAILURE() << "never passed " << rpm << " rpm";
    return from;
}

// Four steps (67 ms) around the step that passes `rpm`.
Stretch passing(const std::vector<float>& out, const std::vector<StepLog>& log, int from, int to,
                int32_t rpm, bool rising) {
    const int at = stepPassing(log, from, to, rpm, rising);
    return stretchOf(out, log, at - 2, at + 2);
}

// The engine order of the strongest harmonic series in a stretch: its fundamental over the crank
// frequency, allowing for the engine speed changing within the stretch.
double strongestOrder(const Stretch& s) {
    const double crankHz = s.meanRpm / 60.0;
    const Spectrum spectrum = spectrumOf(s.samples, kOutputRate);
    const double fundamental = strongestSeriesHz(spectrum, 0.4 * crankHz, 13.0 * crankHz,
                                                 0.01 * crankHz, 80.0 * crankHz, s.spread + 0.02);
    return fundamental / crankHz;
}

// The peak of the spectral envelope from 150 Hz to 4 kHz, the cepstrum kept below 1.5 ms: shorter
// than a firing period up to 4000 rpm.
double envelopePeak(const Stretch& s) {
    return envelopePeakHz(spectrumOf(s.samples, kOutputRate), 150.0, 4000.0, 0.0015);
}

// Mean power between 500 Hz and 4 kHz, in decibels.
double bandLevel(const Stretch& s) {
    const Spectrum spectrum = spectrumOf(s.samples, kOutputRate);
    return 10.0 *
           std::log10(spectrum.powerBetween(500.0, 4000.0) / static_cast<double>(s.samples.size()));
}

// The largest fall in level from one window to the next.
double largestDrop(const std::vector<double>& levels) {
    double drop = 0.0;
    for (std::size_t i = 1; i < levels.size(); ++i) {
        drop = std::max(drop, levels[i - 1] - levels[i]);
    }
    return drop;
}

double decibelsOfShare(double share) {
    return 10.0 * std::log10(share);
}

class VoiceWaveTest : public WaveWriterTest {};

TEST_F(VoiceWaveTest, FromIdleToTheLimiterOnAndOffLoadStopAndAFullMix) {
    const KeySnapshot none;
    const KeySnapshot throttleAndNitro = keysDown({KeyCode::W, KeyCode::Space});
    int idleFrom = 0, idleTo = 0, revFrom = 0, revTo = 0, limiterTo = 0, fallTo = 0, mixFrom = 0;
    std::vector<StepLog> log;
    const Recording r = [&] {
        OpenAlMixer mixer;
        EXPECT_TRUE(mixer.open());
        ProgramRun run(mixer);
        const ProgramRun::Opening opening = run.idleAndRevIntoTheLimiter();
        idleFrom = opening.idleFrom;
        idleTo = opening.idleTo;
        revFrom = opening.revFrom;
        revTo = opening.revTo;
        limiterTo = opening.limiterTo;
        // Lifted off: back down to idle on the overrun.
        run.holdUntil(none, [](const VehicleState& s) { return s.rpm < 1100; });
        run.hold(none, 20);
        fallTo = run.steps();
        // E switches the engine off; the voice fades out.
        run.tap(KeyCode::E);
        run.hold(none, 40);
        // Started again, into first gear, revved to the limiter with nitro held, and a shift up
        // and back down on top.
        mixFrom = run.steps();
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
    const std::vector<float>& out = r.samples;

    // The stop: the last millisecond before silence against the level before the fade. The
    // silence is the first tenth of a second without a sound after the engine was switched off.
    const std::size_t stopSearchFrom = sampleAtStep(out, log, fallTo);
    std::size_t end = 0;
    std::size_t quiet = 0;
    for (std::size_t i = stopSearchFrom; i < out.size() && end == 0; ++i) {
        quiet = std::abs(out[i]) > 1e-5f ? 0 : quiet + 1;
        if (quiet == kOutputRate / 10) {
            end = i + 1 - quiet;
        }
    }
    ASSERT_GT(end, stopSearchFrom) << "no silence after the stop";
    const double lastMillisecond = rms(std::span(out).subspan(end - kMillisecond, kMillisecond));
    const double beforeStop =
        rms(std::span(out).subspan(end - 60 * kMillisecond, 40 * kMillisecond));
    EXPECT_LE(lastMillisecond, 0.1 * beforeStop);
    // The step after the one that switched the engine off stopped the voice, which then faded
    // for 10 ms: the rest of the way to the silence is how far the output ran ahead.
    const int stopStep = fallTo + 2;
    ASSERT_EQ(log[static_cast<std::size_t>(stopStep)].rpm, 0);
    outputLeadSeconds = static_cast<double>(end) / kOutputRate -
                        log[static_cast<std::size_t>(stopStep)].seconds - 0.010;

    // Engine order 6 is the strongest series at idle, through the rev range and at the limiter.
    const Stretch idle = stretchOf(out, log, idleFrom, idleTo);
    const Stretch at2000 = passing(out, log, revFrom, revTo, 2000, true);
    const Stretch at3000 = passing(out, log, revFrom, revTo, 3000, true);
    const Stretch at4000 = passing(out, log, revFrom, revTo, 4000, true);
    const Stretch at5000 = passing(out, log, revFrom, revTo, 5000, true);
    const Stretch limiter = stretchOf(out, log, revTo + 10, limiterTo);
    const double orders[] = {strongestOrder(idle), strongestOrder(at2000), strongestOrder(at3000),
                             strongestOrder(at5000), strongestOrder(limiter)};
    for (const double order : orders) {
        EXPECT_NEAR(order, 6.0, 0.5);
    }

    // The resonances stay put while the firing frequency doubles.
    const double peak2000 = envelopePeak(at2000);
    const double peak4000 = envelopePeak(at4000);
    EXPECT_LE(std::max(peak2000, peak4000) / std::min(peak2000, peak4000), 1.25);

    // The throttle is heard: 3000 rpm revving up against 3000 rpm falling with the pedal up.
    const Stretch falling3000 = passing(out, log, limiterTo, fallTo, 3000, false);
    const double loadOverLift = bandLevel(at3000) - bandLevel(falling3000);
    EXPECT_GE(loadOverLift, 6.0);

    // The lift-off glides from load to the overrun: no millisecond stands out while it does.
    const std::size_t released = sampleAtStep(out, log, limiterTo);
    const std::size_t glided = sampleAtStep(out, log, limiterTo + kLoadGlideSteps + 2);
    const double liftSpike = largestSpike(
        windowLevels(std::span(out).subspan(released, glided - released), kMillisecond));
    EXPECT_LE(liftSpike, 6.0);

    // No hole where the loops hand over on the way up.
    const std::size_t revStart = sampleAtStep(out, log, revFrom);
    const double revDrop = largestDrop(
        windowLevels(std::span(out).subspan(revStart, sampleAtStep(out, log, revTo) - revStart),
                     20 * kMillisecond));
    EXPECT_LE(revDrop, 3.0);

    // The idle's colour, and no hiss at the limiter.
    const Spectrum idleSpectrum = spectrumOf(idle.samples, kOutputRate);
    const Spectrum limiterSpectrum = spectrumOf(limiter.samples, kOutputRate);
    const double idleCentroid = idleSpectrum.centroidHz();
    const double idleAbove150 = idleSpectrum.shareAbove(150.0);
    const double limiterAbove8k = decibelsOfShare(limiterSpectrum.shareAbove(8000.0));
    EXPECT_GE(idleCentroid, 250.0);
    EXPECT_LE(idleCentroid, 400.0);
    EXPECT_GE(idleAbove150, 0.5);
    EXPECT_LE(limiterAbove8k, -40.0);

    // The full mix: engine at the limiter in first gear, nitro restarted every step, two shifts.
    const Stretch mix = stretchOf(out, log, mixFrom, static_cast<int>(log.size()) - 1);
    float mixPeak = 0.0f;
    int atFullScale = 0;
    for (const float x : mix.samples) {
        mixPeak = std::max(mixPeak, std::abs(x));
        atFullScale += std::abs(x) >= 1.0f ? 1 : 0;
    }
    EXPECT_EQ(atFullScale, 0);
    int32_t highestRpm = 0;
    for (std::size_t i = static_cast<std::size_t>(mixFrom); i < log.size(); ++i) {
        highestRpm = std::max(highestRpm, log[i].rpm);
    }
    EXPECT_GE(highestRpm, 7000) << "the full mix never reached the limiter";

    std::printf(
        "engine order: idle %.2f, 2000 rpm %.2f, 3000 rpm %.2f, 5000 rpm %.2f, limiter %.2f\n"
        "envelope peak: %.0f Hz at 2000 rpm, %.0f Hz at 4000 rpm\n"
        "3000 rpm, 500 Hz to 4 kHz: on load %.1f dB above the overrun\n"
        "lift-off: loudest millisecond %.1f dB above its neighbours\n"
        "rev from idle: largest fall between 20 ms windows %.1f dB\n"
        "idle %.0f rpm: centroid %.0f Hz, %.0f%% above 150 Hz; limiter above 8 kHz %.1f dB\n"
        "stop: last ms %.4f against %.4f before (%.3f); output %.0f ms ahead\n"
        "mix: peak %.3f, %d samples at full scale, up to %d rpm\n",
        orders[0], orders[1], orders[2], orders[3], orders[4], peak2000, peak4000, loadOverLift,
        liftSpike, revDrop, idle.meanRpm, idleCentroid, 100.0 * idleAbove150, limiterAbove8k,
        lastMillisecond, beforeStop, lastMillisecond / beforeStop, 1000.0 * outputLeadSeconds,
        mixPeak, atFullScale, highestRpm);
}

// The engine order a harmonic-sum pitch tracker hears in a stretch: the fundamental whose five
// harmonics hold the most power, searched from order 1 to 13.
double trackedOrder(const Stretch& s) {
    const double crankHz = s.meanRpm / 60.0;
    const Spectrum spectrum = spectrumOf(s.samples, kOutputRate);
    return harmonicSumPitchHz(spectrum, crankHz, 13.0 * crankHz, 0.01 * crankHz, s.spread + 0.02) /
           crankHz;
}

// The V12 fires six times a revolution, and is heard so at every engine speed: held steady on
// load and on the overrun at and between the speeds its loops were made at, at the limiter, and
// at idle and round the limiter's cycle as the drivetrain runs them.
TEST_F(VoiceWaveTest, FiresSixTimesARevolutionAtEverySpeed) {
    struct Case {
        const char* name;
        int32_t rpm;
        bool onLoad;
    };
    const Case cases[] = {
        {"idle, held", 1000, false},
        {"3000 rpm on load", 3000, true},
        {"3000 rpm on the overrun", 3000, false},
        {"3700 rpm on load", 3700, true},
        {"4410 rpm on load", 4410, true},
        {"4410 rpm on the overrun", 4410, false},
        {"5300 rpm on load", 5300, true},
        {"6300 rpm on load", 6300, true},
        {"6300 rpm on the overrun", 6300, false},
        {"7500 rpm on load", 7500, true},
    };
    // Steps a held speed lasts, and those at its start left out while the blend settles.
    constexpr int kHeldSteps = 50;
    constexpr int kSettleSteps = 12;
    ProgramRun::Opening opening;
    std::vector<int> heldFrom;
    std::vector<StepLog> log;
    const Recording r = [&] {
        OpenAlMixer mixer;
        EXPECT_TRUE(mixer.open());
        ProgramRun run(mixer);
        opening = run.idleAndRevIntoTheLimiter();
        for (const Case& c : cases) {
            heldFrom.push_back(run.steps());
            run.holdSteady(c.rpm, c.onLoad, kHeldSteps);
        }
        log = run.log;
        return readRecording();
    }();
    ASSERT_GT(r.samples.size(), static_cast<std::size_t>(log.back().seconds * kOutputRate * 0.9));
    const std::vector<float>& out = r.samples;

    const double idleOrder = trackedOrder(stretchOf(out, log, opening.idleFrom, opening.idleTo));
    const double limiterOrder =
        trackedOrder(stretchOf(out, log, opening.revTo + 10, opening.limiterTo));
    EXPECT_NEAR(idleOrder, 6.0, 0.5) << "idle";
    EXPECT_NEAR(limiterOrder, 6.0, 0.5) << "round the limiter's cycle";
    std::printf("harmonic-sum pitch: engine order %.2f at idle, %.2f round the limiter's cycle\n",
                idleOrder, limiterOrder);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Stretch held =
            stretchOf(out, log, heldFrom[i] + kSettleSteps, heldFrom[i] + kHeldSteps - 2);
        const Spectrum spectrum = spectrumOf(held.samples, kOutputRate);
        const double margin = halfOrderBelowFiringDb(spectrum, cases[i].rpm / 60.0, 5000.0);
        const double order = trackedOrder(held);
        EXPECT_GE(margin, 12.0) << cases[i].name;
        EXPECT_NEAR(order, 6.0, 0.5) << cases[i].name;
        std::printf("%s: half-order series %.1f dB below the firing series, engine order %.2f\n",
                    cases[i].name, margin, order);
    }
}

// Part throttle is heard between the two ends: at a steady 3000 rpm the level from 500 Hz to
// 4 kHz at half load lies between that on the overrun and that on full load, and an open
// throttle on the overrun sounds as the closed one does.
TEST_F(VoiceWaveTest, HalfThrottleSoundsBetweenTheOverrunAndFullLoad) {
    constexpr int kHeldSteps = 50;
    constexpr int kSettleSteps = 12;
    std::vector<int> heldFrom;
    std::vector<StepLog> log;
    const Recording r = [&] {
        OpenAlMixer mixer;
        EXPECT_TRUE(mixer.open());
        ProgramRun run(mixer);
        heldFrom.push_back(run.steps());
        run.holdSteady(3000, false, kHeldSteps);
        heldFrom.push_back(run.steps());
        run.holdSteadyAtPartLoad(3000, 0.5f, kHeldSteps);
        heldFrom.push_back(run.steps());
        run.holdSteady(3000, true, kHeldSteps);
        heldFrom.push_back(run.steps());
        run.holdSteadyAtPartLoad(3000, 0.0f, kHeldSteps);
        log = run.log;
        return readRecording();
    }();
    ASSERT_GT(r.samples.size(), static_cast<std::size_t>(log.back().seconds * kOutputRate * 0.9));
    std::vector<double> levels;
    for (const int from : heldFrom) {
        levels.push_back(
            bandLevel(stretchOf(r.samples, log, from + kSettleSteps, from + kHeldSteps - 2)));
    }
    const double overrun = levels[0];
    const double half = levels[1];
    const double full = levels[2];
    const double openOnTheOverrun = levels[3];
    std::printf(
        "500 Hz to 4 kHz at 3000 rpm: overrun %.1f dB, half load %.1f dB, full load "
        "%.1f dB, open throttle on the overrun %.1f dB\n",
        overrun, half, full, openOnTheOverrun);
    EXPECT_GT(half, std::min(overrun, full) + 0.5);
    EXPECT_LT(half, std::max(overrun, full) - 0.5);
    EXPECT_NEAR(openOnTheOverrun, overrun, 0.5);
}

}  // namespace
}  // namespace zendrov
