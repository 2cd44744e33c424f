#pragma once

// What the engine audio plays: the voice's loops and the effect sounds, by sound number. The
// built-in V12 is one bank; each sound set a user chooses becomes another, made away from the
// frames and handed over whole.

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "audio/built_in_sounds.h"
#include "audio/engine_voice.h"

namespace zendrov {

/// The effect sounds a bank may replace.
inline constexpr std::array<int, 3> kEffectSounds = {kShiftUpSound, kShiftDownSound, kNitroSound};
/// The loops of a sound set take the numbers from here on, clear of every built-in sound.
inline constexpr int kFirstSetLoopSound = kBuiltInSoundCount + 1;

struct SoundBank {
    VoiceLayout voice;
    /// WAV images by sound number. A loop or effect sound without one plays the built-in sound of
    /// its number.
    std::map<int, std::vector<uint8_t>> images;
};

/// The built-in V12 with the built-in effects.
std::shared_ptr<const SoundBank> builtInSoundBank();

/// Every sound number the bank plays: the effects, then the voice's loops.
std::vector<int> bankSounds(const SoundBank& bank);

/// The bank's own image of sound `sound`, or null when it plays the built-in one.
const std::vector<uint8_t>* ownSoundImage(const SoundBank& bank, int sound);

}  // namespace zendrov
