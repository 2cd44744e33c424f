#pragma once

// The keyboard as the drivetrain sees it: one snapshot of all 256 physical keys per frame, and a
// release query with a latch per key. Where the snapshots come from (window key events, game
// controllers pressing the same keys, a test script) is a KeyboardDevice's business.

#include <bitset>
#include <cstdint>

#include "sim/pedal_positions.h"

namespace zendrov {

/// Physical key codes (PC scan codes), independent of the keyboard layout.
namespace KeyCode {
inline constexpr uint8_t W = 0x11;
inline constexpr uint8_t E = 0x12;
inline constexpr uint8_t S = 0x1F;
inline constexpr uint8_t Space = 0x39;
inline constexpr uint8_t Keypad0 = 0x52;
inline constexpr uint8_t Up = 0xC8;
inline constexpr uint8_t Down = 0xD0;
}  // namespace KeyCode

using KeySnapshot = std::bitset<256>;

/// Source of key snapshots. read() fills `held` and returns true, or returns false when the
/// keyboard cannot be read this frame (for example while another window is active).
class KeyboardDevice {
  public:
    virtual ~KeyboardDevice() = default;
    virtual bool read(KeySnapshot& held) = 0;

    /// Keys that came up since the last successful read() although nobody let go of them (the
    /// game controller holding them was unplugged): their release must not act. Asked after
    /// every successful read(); each key is handed out once.
    virtual KeySnapshot takeKeysUpWithoutRelease() { return {}; }

    /// Analogue pedals read together with the keys (pad triggers, wheel pedals), their dead zone
    /// applied: asked after every successful read(). A plain keyboard has none.
    virtual PedalPositions analoguePedals() { return {}; }
};

struct KeyboardInput {
    /// Where snapshots come from; never null while the drivetrain runs.
    KeyboardDevice* device = nullptr;
    /// Keys down in the last successful snapshot.
    KeySnapshot held{};
    /// Per-key release latches: set by a query that saw the key down, cleared when it reports.
    KeySnapshot releaseLatch{};
    /// The device's analogue pedals at the last successful snapshot.
    PedalPositions analogue{};
};

/// Takes this frame's snapshot; false when the keyboard cannot be read.
bool pollKeyboard(KeyboardInput& keyboard);

/// True when `code` is down in the current snapshot.
bool keyHeld(const KeyboardInput& keyboard, uint8_t code);

/// True once for each press whose release this query sees: a query that finds the key down sets
/// its latch; one that finds it up with the latch set clears the latch and reports the release.
bool keyReleased(KeyboardInput& keyboard, uint8_t code);

}  // namespace zendrov
