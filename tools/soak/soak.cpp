// Soak run: millions of frames of the drivetrain with random keys and adversarial settings, the
// engine audio logic against a checking mixer, and the dashboard drawn into the back buffer every
// hundredth frame. Every frame must end with the vehicle state inside its invariants.
//
//   soak [frames] [seed]        (defaults: 10000000, 1)
//
// Exits 0 and prints a summary when every frame held; prints the first violation and exits 1
// otherwise. Meant to be run under the sanitizers as well.

#include <QGuiApplication>

#include <array>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "audio/built_in_sounds.h"
#include "audio/engine_audio.h"
#include "dashboard/dashboard.h"
#include "dashboard/drawing_surface.h"
#include "sim/drivetrain.h"
#include "sim/simulation_constants.h"

namespace {

using namespace zendrov;

// The dashboard is drawn on frames 0, 100, 200 and so on.
constexpr int64_t kDashboardEvery = 100;
// The settings are replaced every 50000 frames, alternating between the fixed adversarial list and
// freshly random ones.
constexpr int64_t kSettingsEvery = 50000;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kFloatMax = std::numeric_limits<float>::max();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

// Keeps no history, only what a leak or a bad call would show.
class CheckingMixer final : public SoundMixer {
  public:
    // Always reports success, so audio setup never takes its failure path.
    bool open() override { return true; }
    bool loadSound(int sound, std::span<const uint8_t>) override {
        check(sound);
        return true;
    }
    void playSound(int sound, Playback playback, Repeat, std::optional<int32_t>) override {
        check(sound);
        if (playback == Playback::Extra) {
            ++extraStarts;
        }
        ++calls;
    }
    void setPlaybackRate(int sound, int32_t) override {
        check(sound);
        ++calls;
    }
    void setVolume(int sound, int32_t) override {
        check(sound);
        ++calls;
    }
    void setMixShare(int sound, float share) override {
        check(sound);
        // Written as a negated range test so that a NaN share, which fails both comparisons, is
        // also flagged.
        badSound = badSound || !(share >= 0.0f && share <= 1.0f);
        ++calls;
    }
    void stopAndRewind(int sound) override {
        check(sound);
        ++calls;
    }
    void pauseSound(int sound) override {
        check(sound);
        ++calls;
    }
    std::optional<int32_t> mainPosition(int sound) override {
        check(sound);
        return 0;
    }
    void setMainPosition(int sound, int32_t) override {
        check(sound);
        ++calls;
    }
    void resumeSound(int sound, Repeat) override {
        check(sound);
        ++calls;
    }

    int64_t calls = 0;
    int64_t extraStarts = 0;
    bool badSound = false;

  private:
    // The flag is sticky: once any call names a sound outside [0, kBuiltInSoundCount), it stays
    // set and the main loop stops at the end of that frame.
    void check(int sound) { badSound = badSound || sound < 0 || sound >= kBuiltInSoundCount; }
};

class SeededRandom final : public RandomSource {
  public:
    explicit SeededRandom(uint32_t seed) : engine_(seed) {}
    int32_t randomInt(int32_t n) override {
        // The distribution includes both ends, so results lie in [0, n]; n of zero or below always
        // gives 0.
        return n <= 0 ? 0 : std::uniform_int_distribution<int32_t>(0, n)(engine_);
    }

  private:
    std::mt19937 engine_;
};

class RandomKeyboard final : public KeyboardDevice {
  public:
    explicit RandomKeyboard(uint32_t seed) : engine_(seed) {}
    bool read(KeySnapshot& held) override {
        // About one read in fifty reports failure, so the caller's handling of a failed read is
        // exercised too.
        if (std::bernoulli_distribution(0.02)(engine_)) {
            return false;
        }
        for (const uint8_t key : kKeys) {
            // Keys change state now and then, so holds, releases and combinations all happen.
            if (std::bernoulli_distribution(0.08)(engine_)) {
                // Each of the seven keys flips with probability 0.08 per read, and `held_`
                // persists between reads, so a key stays held until a later flip releases it.
                held_.flip(key);
            }
        }
        held = held_;
        return true;
    }

  private:
    static constexpr std::array<uint8_t, 7> kKeys = {KeyCode::W,    KeyCode::S,    KeyCode::E,
                                                     KeyCode::Up,   KeyCode::Down, KeyCode::Keypad0,
                                                     KeyCode::Space};
    std::mt19937 engine_;
    KeySnapshot held_;
};

// Returns 19 entries: the defaults, ten entries whose fields each take a different rotation of the
// extreme value lists, and eight that push only the rpm limit and nitro strength through each
// integer.
std::vector<DriveSettings> adversarialSettings() {
    std::vector<DriveSettings> all;
    all.push_back(defaultDriveSettings());
    const std::array<float, 10> ratios = {0.0f,  -0.0f,     -3.0f,      1e-30f, -1e-30f,
                                          1e30f, kFloatMax, -kFloatMax, kInf,   -kInf};
    const std::array<int32_t, 8> integers = {
        0, -1, 1, 7500, kIntMax, kIntMin, kIntMax - 199, kIntMin + 499};
    for (std::size_t i = 0; i < ratios.size(); ++i) {
        DriveSettings s = defaultDriveSettings();
        s.gearRatio.fill(ratios[i]);
        // The offsets pair different extremes in each entry; for example, entry i = 0 gets gear
        // ratio 0, axle ratio 1e-30, tyre 0, rpm limit -1, nitro 1 and volume kIntMin.
        s.axleRatio = ratios[(i + 3) % ratios.size()];
        s.tyreCircumferenceMm = integers[i % integers.size()];
        s.rpmLimit = integers[(i + 1) % integers.size()];
        s.nitroStrength = integers[(i + 2) % integers.size()];
        s.volumePercent = integers[(i + 5) % integers.size()];
        all.push_back(s);
    }
    for (const int32_t limit : integers) {
        DriveSettings s = defaultDriveSettings();
        s.rpmLimit = limit;
        s.nitroStrength = limit;
        all.push_back(s);
    }
    return all;
}

DriveSettings randomSettings(std::mt19937& engine) {
    // Any bit pattern but NaN, which nothing that fills the settings produces.
    const auto anyFloat = [&engine] {
        for (;;) {
            const uint32_t bits = engine();
            float value = 0.0f;
            static_assert(sizeof value == sizeof bits);
            std::memcpy(&value, &bits, sizeof value);
            // Only NaN compares unequal to itself, so this draws again until the bits are not NaN;
            // infinities, denormals and negative zero are all allowed through.
            if (value == value) {
                return value;
            }
        }
    };
    const auto anyInt = [&engine] { return static_cast<int32_t>(engine()); };
    DriveSettings s;
    for (float& ratio : s.gearRatio) {
        ratio = anyFloat();
    }
    s.axleRatio = anyFloat();
    s.tyreCircumferenceMm = anyInt();
    s.rpmLimit = anyInt();
    s.nitroStrength = anyInt();
    s.volumePercent = anyInt();
    return s;
}

bool withinInvariants(const VehicleState& s) {
    // The engine is either stopped (rpm 0) or at least at stall speed, the gear is 0 to 6, the
    // nitro reserve is within 0 to full plus one, and engineOff is strictly 0 or 1.
    return (s.rpm == 0 || s.rpm >= SimulationConstants::stallRpm) && s.gear >= 0 && s.gear <= 6 &&
           s.nitroReserve >= 0 && s.nitroReserve <= SimulationConstants::nitroReserveFull + 1 &&
           (s.engineOff == 0 || s.engineOff == 1);
}

}  // namespace

int main(int argc, char* argv[]) {
    const int64_t frames = argc > 1 ? std::strtoll(argv[1], nullptr, 10) : 10'000'000;
    const uint32_t seed = argc > 2 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 1;

    // Must be set before the QGuiApplication is constructed, so that the run needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const std::vector<DriveSettings> adversarial = adversarialSettings();
    std::mt19937 settingsEngine(seed);
    DriveSettings settings = defaultDriveSettings();

    VehicleState state;
    state.rpm = SimulationConstants::startRpmBase;
    state.nitroReserve = SimulationConstants::nitroReserveFull;
    // Different linear maps of the seed give the keyboard and the random source streams unlike the
    // settings stream; seed 1 gives 3 and 5.
    RandomKeyboard device(seed * 2 + 1);
    KeyboardInput keyboard{.device = &device};
    SeededRandom random(seed * 3 + 2);

    CheckingMixer mixer;
    EngineAudio audio(mixer, settings);
    audio.initAudio();
    audio.loadSounds();
    audio.startEngineSound();

    DrawingSurface surface;
    Dashboard dashboard;
    // Without a back buffer the dashboard calls cannot run, so the soak stops before its first
    // frame.
    if (!initDrawingSurface(surface)) {
        std::fputs("soak: no back buffer\n", stderr);
        return 1;
    }
    loadGearFont(dashboard, 96.0);
    loadDashboardImages(dashboard);
    keyGearDiagrams(dashboard);

    const auto started = std::chrono::steady_clock::now();
    for (int64_t frame = 0; frame < frames; ++frame) {
        if (frame % kSettingsEvery == 0) {
            const auto pick = static_cast<std::size_t>(frame / kSettingsEvery);
            // Even picks walk the adversarial list in order and wrap around, and odd picks draw
            // random settings; frame 100000 gives pick 2, so adversarial[1].
            settings = pick % 2 == 0 ? adversarial[(pick / 2) % adversarial.size()]
                                     : randomSettings(settingsEngine);
        }
        const bool draw = frame % kDashboardEvery == 0;
        selectActiveRatio(state, settings);
        if (draw) {
            // The background is drawn from the state before this frame's update, and the overlay
            // and needles are drawn from the state after it.
            drawBackground(surface, dashboard, state);
        }
        updateRoadSpeed(state, settings);
        applyControls(state, settings, keyboard, random, audio);
        applyStallRule(state);
        audio.updateEngineSound(state, settings);
        if (draw) {
            drawOverlay(surface, dashboard, state);
            drawNeedles(surface, dashboard, state);
        }
        // Checked after every frame, so the report names the first frame that broke an invariant
        // or made a bad mixer call.
        if (!withinInvariants(state) || mixer.badSound) {
            std::fprintf(stderr,
                         "soak: frame %" PRId64 " broke an invariant: rpm %" PRId32
                         " gear %d engineOff %d nitroReserve %" PRId32 "%s\n",
                         frame, state.rpm, state.gear, state.engineOff, state.nitroReserve,
                         mixer.badSound ? " (bad sound number or share)" : "");
            return 1;
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("soak: %" PRId64 " frames (%" PRId64 " drawn) in %.1f s, %" PRId64
                " mixer calls, %" PRId64 " extra playbacks, all invariants held\n",
                frames, (frames + kDashboardEvery - 1) / kDashboardEvery, seconds, mixer.calls,
                mixer.extraStarts);
    return 0;
}
