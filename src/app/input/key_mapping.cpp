#include "app/input/key_mapping.h"

#include <QtCore/qnamespace.h>

#include <array>
#include <span>

namespace zendrov {
namespace {

// X11 key codes are evdev codes plus this.
constexpr uint32_t kX11KeyCodeOffset = 8;

// Below this, evdev key codes are the PC scan codes themselves (Escape 1 ... F12 88).
constexpr uint32_t kFirstEvdevOnlyCode = 89;

struct CodePair {
    uint32_t from;
    uint8_t pc;
};

// Keys that PC scan codes reach with the 0xE0 prefix, which the codes count from 0x80 on.
constexpr std::array<CodePair, 18> kEvdevExtendedKeys{{
    {96, 0x9C},   // keypad Enter
    {97, 0x9D},   // right Ctrl
    {98, 0xB5},   // keypad slash
    {99, 0xB7},   // Print
    {100, 0xB8},  // right Alt
    {102, 0xC7},  // Home
    {103, KeyCode::Up},
    {104, 0xC9},  // Page Up
    {105, 0xCB},  // Left
    {106, 0xCD},  // Right
    {107, 0xCF},  // End
    {108, KeyCode::Down},
    {109, 0xD1},  // Page Down
    {110, 0xD2},  // Insert
    {111, 0xD3},  // Delete
    {125, 0xDB},  // left Windows key
    {126, 0xDC},  // right Windows key
    {127, 0xDD},  // menu key
}};

constexpr std::array<CodePair, 6> kQtMainKeys{{
    {Qt::Key_W, KeyCode::W},
    {Qt::Key_S, KeyCode::S},
    {Qt::Key_E, KeyCode::E},
    {Qt::Key_Space, KeyCode::Space},
    {Qt::Key_Up, KeyCode::Up},
    {Qt::Key_Down, KeyCode::Down},
}};

std::optional<uint8_t> lookUp(std::span<const CodePair> table, uint32_t from) {
    for (const CodePair& pair : table) {
        if (pair.from == from) {
            return pair.pc;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<uint8_t> pcKeyFromEvdev(uint32_t evdevCode) {
    if (evdevCode == 0) {
        return std::nullopt;
    }
    if (evdevCode < kFirstEvdevOnlyCode) {
        return static_cast<uint8_t>(evdevCode);
    }
    return lookUp(kEvdevExtendedKeys, evdevCode);
}

void setEvdevKey(KeySnapshot& keys, uint32_t evdevCode, bool down) {
    if (const std::optional<uint8_t> code = pcKeyFromEvdev(evdevCode)) {
        keys.set(*code, down);
    }
}

KeySnapshot snapshotFromEvdevKeys(std::span<const uint32_t> evdevCodes) {
    KeySnapshot keys;
    for (const uint32_t code : evdevCodes) {
        setEvdevKey(keys, code, true);
    }
    return keys;
}

KeySnapshot snapshotFromX11Keymap(std::span<const uint8_t, 32> keymap) {
    KeySnapshot keys;
    for (uint32_t xCode = kX11KeyCodeOffset; xCode < 256; ++xCode) {
        if ((keymap[xCode / 8] >> (xCode % 8)) & 1U) {
            setEvdevKey(keys, xCode - kX11KeyCodeOffset, true);
        }
    }
    return keys;
}

std::optional<uint8_t> pcKeyFromQtKey(int qtKey, bool keypad) {
    if (keypad) {
        return qtKey == Qt::Key_0 ? std::optional<uint8_t>(KeyCode::Keypad0) : std::nullopt;
    }
    if (qtKey < 0) {
        return std::nullopt;
    }
    return lookUp(kQtMainKeys, static_cast<uint32_t>(qtKey));
}

}  // namespace zendrov
