/*
 * Builds the built-in bank once and tells which sound numbers a bank plays and which of them it
 * brings its own WAV image for.
 */
#include "audio/sound_bank.h"

#include <algorithm>

namespace zendrov {

std::shared_ptr<const SoundBank> builtInSoundBank() {
    // A function-local static, made on the first call; every later call shares that same bank.
    static const std::shared_ptr<const SoundBank> bank =
        std::make_shared<const SoundBank>(SoundBank{builtInVoiceLayout(), {}});
    return bank;
}

std::vector<int> bankSounds(const SoundBank& bank) {
    std::vector<int> sounds(kEffectSounds.begin(), kEffectSounds.end());
    for (const VoiceLoop& loop : bank.voice.loops) {
        sounds.push_back(loop.sound);
    }
    // In order of their numbers, as the mixer loads them.
    std::sort(sounds.begin(), sounds.end());
    return sounds;
}

const std::vector<uint8_t>* ownSoundImage(const SoundBank& bank, int sound) {
    const auto own = bank.images.find(sound);
    return own != bank.images.end() ? &own->second : nullptr;
}

}  // namespace zendrov
