// Times one simulation step: the four drivetrain stages of a frame, with the keyboard cycling
// through throttle, shifts, brake and nitro so every block of the keyboard step gets work.

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "sim/drivetrain.h"
#include "sim/simulation_constants.h"

namespace zendrov {
namespace {

KeySnapshot keysDown(std::initializer_list<uint8_t> codes) {
    KeySnapshot snapshot;
    for (const uint8_t code : codes) {
        snapshot.set(code);
    }
    return snapshot;
}

/// Replays a fixed cycle of snapshots, so the benchmark measures the step and not the input.
class CyclingKeyboardDevice final : public KeyboardDevice {
  public:
    bool read(KeySnapshot& held) override {
        held = cycle_[next_];
        next_ = (next_ + 1) % cycle_.size();
        return true;
    }

  private:
    const std::array<KeySnapshot, 8> cycle_ = {
        keysDown({KeyCode::W}),    keysDown({KeyCode::W, KeyCode::Up}),
        keysDown({KeyCode::W}),    keysDown({KeyCode::S, KeyCode::Space}),
        keysDown({KeyCode::Down}), keysDown({}),
        keysDown({KeyCode::E}),    keysDown({KeyCode::Keypad0})};
    std::size_t next_ = 0;
};

/// A cheap, deterministic stand-in for the system source.
class CountingRandom final : public RandomSource {
  public:
    int32_t randomInt(int32_t n) override {
        return n <= 0 ? 0 : static_cast<int32_t>(next_++ % (n + 1));
    }

  private:
    uint32_t next_ = 0;
};

class SilentCueSink final : public AudioCueSink {
  public:
    void onAudioCue(AudioCue cue) override { benchmark::DoNotOptimize(cue); }
};

void BM_SimulationStep(benchmark::State& bench) {
    const DriveSettings settings = defaultDriveSettings();
    CyclingKeyboardDevice device;
    KeyboardInput keyboard{.device = &device};
    CountingRandom random;
    SilentCueSink cues;
    VehicleState state;
    state.rpm = SimulationConstants::startRpmBase;
    state.nitroReserve = SimulationConstants::nitroReserveFull;
    for (auto _ : bench) {
        selectActiveRatio(state, settings);
        updateRoadSpeed(state, settings);
        applyControls(state, settings, keyboard, random, cues);
        applyStallRule(state);
        benchmark::DoNotOptimize(state);
    }
}
BENCHMARK(BM_SimulationStep);

}  // namespace
}  // namespace zendrov

BENCHMARK_MAIN();
