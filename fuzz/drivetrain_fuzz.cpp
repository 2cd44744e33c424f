// The drivetrain under arbitrary settings and key streams. The first bytes are the raw settings
// (any float bit pattern but NaN, which no settings source produces, and any integer); each
// further byte is one frame: which of the seven keys are down, or an unreadable keyboard. The
// frame must never fault and must always end with the state inside its invariants. The rules the
// gearing chart takes from the drivetrain (each gear's limiter peak and the road speed there) and
// the acceleration stopwatch run on the same settings and steps.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "sim/acceleration_timer.h"
#include "sim/drivetrain.h"

namespace {

using namespace zendrov;

class ByteReader {
  public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    template <typename T>
    T next() {
        T value{};
        uint8_t bytes[sizeof(T)] = {};
        for (auto& b : bytes) {
            b = pos_ < size_ ? data_[pos_++] : 0;
        }
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }
    bool empty() const { return pos_ >= size_; }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

class FrameKeyboard final : public KeyboardDevice {
  public:
    bool read(KeySnapshot& held) override {
        if (frameBits == 0xFF) {
            return false;
        }
        constexpr uint8_t kKeys[] = {KeyCode::W,    KeyCode::S,       KeyCode::E,    KeyCode::Up,
                                     KeyCode::Down, KeyCode::Keypad0, KeyCode::Space};
        held.reset();
        for (int i = 0; i < 7; ++i) {
            if ((frameBits >> i) & 1) {
                held.set(kKeys[i]);
            }
        }
        return true;
    }
    uint8_t frameBits = 0;
};

class CyclingRandom final : public RandomSource {
  public:
    int32_t randomInt(int32_t n) override {
        return n <= 0 ? 0 : static_cast<int32_t>(next_++ % (n + 1));
    }

  private:
    uint32_t next_ = 0;
};

class NullSink final : public AudioCueSink {
  public:
    void onAudioCue(AudioCue) override {}
};

float notNan(float value) {
    return value != value ? 0.0f : value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    DriveSettings settings;
    for (float& ratio : settings.gearRatio) {
        ratio = notNan(in.next<float>());
    }
    settings.axleRatio = notNan(in.next<float>());
    settings.tyreCircumferenceMm = in.next<int32_t>();
    settings.rpmLimit = in.next<int32_t>();
    settings.nitroStrength = in.next<int32_t>();
    settings.volumePercent = in.next<int32_t>();

    for (int gear = 1; gear <= kGearCount; ++gear) {
        if (const std::optional<int32_t> peak = limiterPeakRpm(gear, settings)) {
            static_cast<void>(roadSpeedKmh(*peak, gearRatioOf(settings, gear), settings));
        }
    }

    AccelerationTimes times;
    VehicleState state;
    state.rpm = 1000;
    state.nitroReserve = 300;
    FrameKeyboard device;
    KeyboardInput keyboard{.device = &device};
    CyclingRandom random;
    NullSink sink;

    while (!in.empty()) {
        device.frameBits = in.next<uint8_t>();
        selectActiveRatio(state, settings);
        updateRoadSpeed(state, settings);
        applyControls(state, settings, keyboard, random, sink);
        applyStallRule(state);
        noteAccelerationStep(times, state, keyHeld(keyboard, KeyCode::W),
                             keyHeld(keyboard, KeyCode::S));
        const bool ok = (state.rpm == 0 || state.rpm >= 350) && state.gear >= 0 &&
                        state.gear <= 6 && state.nitroReserve >= 0 && state.nitroReserve <= 301 &&
                        (state.engineOff == 0 || state.engineOff == 1);
        if (!ok) {
            std::abort();
        }
    }
    return 0;
}
