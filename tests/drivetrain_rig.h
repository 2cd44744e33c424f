#pragma once

// Test doubles for the drivetrain step: a keyboard played from a list of frames, random draws
// from a list, a sink that records cues, and a rig that runs whole frames in the main loop's order.

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "sim/audio_cue.h"
#include "sim/drivetrain.h"

namespace zendrov {

inline void PrintTo(AudioCue cue, std::ostream* os) {
    switch (cue) {
        case AudioCue::ShiftUpCue:
            *os << "ShiftUpCue";
            return;
        case AudioCue::ShiftDownCue:
            *os << "ShiftDownCue";
            return;
        case AudioCue::EngineStartCue:
            *os << "EngineStartCue";
            return;
        case AudioCue::NitroCue:
            *os << "NitroCue";
            return;
    }
    *os << "AudioCue(" << static_cast<int>(cue) << ")";
}

namespace testrig {

inline KeySnapshot keysDown(std::initializer_list<uint8_t> codes) {
    KeySnapshot snapshot;
    for (const uint8_t code : codes) {
        snapshot.set(code);
    }
    return snapshot;
}

/// One frame of keyboard input: the keys down, or nothing when the keyboard cannot be read.
using KeyFrame = std::optional<KeySnapshot>;
inline const KeyFrame kUnreadable = std::nullopt;

/// Plays its frames in order; once they run out, every frame reads with no key down.
class ScriptedKeyboardDevice final : public KeyboardDevice {
  public:
    explicit ScriptedKeyboardDevice(std::vector<KeyFrame> frames = {})
        : frames_(std::move(frames)) {}

    bool read(KeySnapshot& held) override {
        const KeyFrame frame = next_ < frames_.size() ? frames_[next_] : KeyFrame{KeySnapshot{}};
        ++next_;
        if (!frame) {
            return false;
        }
        held = *frame;
        return true;
    }

  private:
    std::vector<KeyFrame> frames_;
    std::size_t next_ = 0;
};

/// Hands out its draws in order, then `fallback` for every further draw.
class ScriptedRandom final : public RandomSource {
  public:
    explicit ScriptedRandom(std::vector<int32_t> draws = {}, int32_t fallback = 40)
        : draws_(std::move(draws)), fallback_(fallback) {}

    int32_t randomInt(int32_t n) override {
        bounds.push_back(n);
        const std::size_t index = bounds.size() - 1;
        return index < draws_.size() ? draws_[index] : fallback_;
    }

    /// The bound of every draw made so far, in order.
    std::vector<int32_t> bounds;

  private:
    std::vector<int32_t> draws_;
    int32_t fallback_;
};

class RecordingCueSink final : public AudioCueSink {
  public:
    void onAudioCue(AudioCue cue) override { cues.push_back(cue); }
    std::vector<AudioCue> cues;
};

/// Everything one frame of the drivetrain needs, with the default settings.
struct DrivetrainRig {
    DrivetrainRig(VehicleState start, std::vector<KeyFrame> keyFrames,
                  std::vector<int32_t> draws = {})
        : state(start), device(std::move(keyFrames)), random(std::move(draws)) {
        keyboard.device = &device;
    }

    /// The four drivetrain stages of one frame, in the main loop's order.
    void runFrame() {
        selectActiveRatio(state, settings);
        updateRoadSpeed(state, settings);
        applyControls(state, settings, keyboard, random, cues);
        applyStallRule(state);
    }

    void runControls() { applyControls(state, settings, keyboard, random, cues); }

    /// As if `codes` had been down in the last snapshot, so their release is due.
    void latch(std::initializer_list<uint8_t> codes) {
        for (const uint8_t code : codes) {
            keyboard.releaseLatch.set(code);
        }
    }

    VehicleState state;
    DriveSettings settings = defaultDriveSettings();
    ScriptedKeyboardDevice device;
    KeyboardInput keyboard;
    ScriptedRandom random;
    RecordingCueSink cues;
};

/// A case's sentence as a test name: signs become words, every other run of characters that
/// cannot appear in a name becomes one underscore.
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    auto addWord = [&name](const std::string& word) {
        if (!name.empty() && name.back() != '_') {
            name += '_';
        }
        name += word;
    };
    bool gap = false;
    for (const char* c = info.param.name; *c != '\0'; ++c) {
        const bool signOfNumber = c[1] == ' ' || std::isdigit(static_cast<unsigned char>(c[1]));
        if (*c == '+' || (*c == '-' && signOfNumber)) {
            addWord(*c == '+' ? "plus" : "minus");
            gap = true;
        } else if (std::isalnum(static_cast<unsigned char>(*c)) != 0) {
            if (gap) {
                addWord("");
            }
            name += *c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return name;
}

}  // namespace testrig
}  // namespace zendrov
