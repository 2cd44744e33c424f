#include "audio/engine_audio.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "audio/built_in_sounds.h"
#include "sim/number_conversion.h"
#include "sim/simulation_constants.h"

namespace zendrov {
namespace {

constexpr bool voiceSoundsFitTheBuiltInOnes() {
    for (const VoiceLayer& layer : kVoiceLayers) {
        const bool effect = layer.sound == kShiftUpSound || layer.sound == kShiftDownSound ||
                            layer.sound == kNitroSound;
        if (layer.sound < 0 || layer.sound >= kBuiltInSoundCount || effect) {
            return false;
        }
    }
    return kVoiceLayers.front().sound == kEngineLoopSound;
}
static_assert(voiceSoundsFitTheBuiltInOnes(),
              "the voice starts with the engine loop and leaves the effect sounds alone");

// The pitch until the first step: the start-up frequency, 3000 Hz at 6 Hz per rpm, is 500 rpm.
constexpr int32_t kStartupRpm =
    SimulationConstants::startupEngineFrequencyHz / SimulationConstants::enginePitchHzPerRpm;

}  // namespace

EngineAudio::EngineAudio(SoundMixer& mixer, const DriveSettings& liveSettings,
                         OutputReconnect reconnect)
    : mixer_(mixer), liveSettings_(liveSettings), reconnect_(std::move(reconnect)) {}

bool EngineAudio::initAudio() {
    if (mixer_.open()) {
        return true;
    }
    reconnect_.report(OutputReconnect::kNoOutputLine);
    return false;
}

void EngineAudio::loadSounds() {
    for (const int sound : bankSounds(*bank_)) {
        loadSound(*bank_, sound);
    }
}

void EngineAudio::loadSound(const SoundBank& bank, int sound) {
    if (const std::vector<uint8_t>* own = ownSoundImage(bank, sound)) {
        mixer_.loadSound(sound, *own);
    } else {
        mixer_.loadSound(sound, builtInSoundImage(sound));
    }
}

// The new bank's sounds that take numbers of their own are loaded while the old loops still
// play; then the old loops stop, fading out as any stop does (even those whose sounds are let go
// or loaded anew at once), and the new ones start where the blend of the latest step puts them,
// so that the switch costs no more than a change of loops does while revving, and no silence
// comes between the two voices however long the loading takes.
void EngineAudio::useSoundBank(std::shared_ptr<const SoundBank> bank) {
    if (!bank || bank == bank_) {
        return;
    }
    const std::vector<int> oldSounds = bankSounds(*bank_);
    const std::vector<int> newSounds = bankSounds(*bank);
    const auto plays = [](const std::vector<int>& sounds, int sound) {
        return std::find(sounds.begin(), sounds.end(), sound) != sounds.end();
    };
    // On the frame's thread: a built-in sound that both banks play is loaded already.
    std::vector<int> replaced;
    for (const int sound : newSounds) {
        if (!plays(oldSounds, sound)) {
            loadSound(*bank, sound);
        } else if (ownSoundImage(*bank_, sound) != nullptr ||
                   ownSoundImage(*bank, sound) != nullptr) {
            replaced.push_back(sound);
        }
    }
    const bool wasRunning = voiceRunning_;
    stopVoice();
    for (const int sound : oldSounds) {
        if (!plays(newSounds, sound)) {
            mixer_.loadSound(sound, {});  // an empty image lets the sound go
        }
    }
    bank_ = std::move(bank);
    for (const int sound : replaced) {
        loadSound(*bank_, sound);
    }
    layers_.assign(voice().loops.size(), LayerState::Stopped);
    fadedAt_.assign(voice().loops.size(), std::nullopt);
    if (wasRunning) {
        voiceRunning_ = true;
        blendVoice(lastRpm_, lastVolumePercent_);
    }
}

void EngineAudio::startEngineSound() {
    // The settings are loaded by now: starting at their volume keeps a muted user from hearing
    // the voice at full level until the first step sets the volume.
    startVoice(liveSettings_.volumePercent);
    if (!voice().loops.empty()) {
        mixer_.setPlaybackRate(voice().loops.front().sound, voiceRateHz(voice(), 0, kStartupRpm));
    }
}

void EngineAudio::updateEngineSound(const VehicleState& state, const DriveSettings& settings) {
    if (reconnect_.outputReturned(mixer_)) {
        restoreSounds(state, settings);
    }
    // Load is the throttle as the keyboard step saw it, and nitro firing in this step; the blend
    // glides to it over a few steps. Part throttle is on load by the share the step worked
    // against, on the overrun while the engine falls to the speed the throttle holds.
    const bool throttleOpen = state.throttle != 0;
    const bool onLoad = (throttleOpen && state.load >= 1.0f) || std::exchange(nitroFired_, false);
    const float target = onLoad ? 1.0f : throttleOpen ? state.load : 0.0f;
    loadShare_ = glidedLoadShareToward(loadShare_, target);
    lastRpm_ = state.rpm;
    lastVolumePercent_ = settings.volumePercent;
    if (state.rpm < SimulationConstants::engineSilentBelowRpm) {
        stopVoice();
        return;
    }
    blendVoice(state.rpm, settings.volumePercent);
}

// Every layer the blend hears plays at the pitch that matches its firing to the engine, at the
// volume times its share. A layer that falls silent first goes to share 0, and is paused in a
// later step once its playback has moved on, so the mixer has taken it down to silence first (two
// steps can come without a mix between them); it goes on from there when it is heard again,
// moved to fire in step with the loudest layer already playing.
void EngineAudio::blendVoice(int32_t rpm, int32_t volumePercent) {
    if (!voiceRunning_) {
        return;
    }
    const VoiceLayout& layout = voice();
    const std::vector<float> gains = voiceGains(layout, rpm, loadShare_);
    std::optional<std::size_t> guide;
    for (std::size_t i = 0; i < layout.loops.size(); ++i) {
        if (layers_[i] == LayerState::Playing && (!guide || gains[i] > gains[*guide])) {
            guide = i;
        }
    }
    for (std::size_t i = 0; i < layout.loops.size(); ++i) {
        const int sound = layout.loops[i].sound;
        if (gains[i] > 0.0f) {
            mixer_.setPlaybackRate(sound, voiceRateHz(layout, i, rpm));
            mixer_.setVolume(sound, volumePercent);
            mixer_.setMixShare(sound, gains[i]);
            if (layers_[i] != LayerState::Playing) {
                if (guide) {
                    fireInStep(*guide, i);
                }
                mixer_.resumeSound(sound, Repeat::Loop);
                layers_[i] = LayerState::Playing;
            }
            fadedAt_[i].reset();
        } else if (layers_[i] == LayerState::Playing) {
            if (!fadedAt_[i]) {
                mixer_.setMixShare(sound, 0.0f);
                fadedAt_[i] = mixer_.mainPosition(sound).value_or(0);
            } else if (mixer_.mainPosition(sound) != fadedAt_[i]) {
                mixer_.pauseSound(sound);
                layers_[i] = LayerState::Paused;
                fadedAt_[i].reset();
            }
        }
    }
}

void EngineAudio::fireInStep(std::size_t guide, std::size_t loop) {
    const VoiceLayout& layout = voice();
    const std::optional<int32_t> guidePosition = mixer_.mainPosition(layout.loops[guide].sound);
    const std::optional<int32_t> position = mixer_.mainPosition(layout.loops[loop].sound);
    if (guidePosition && position) {
        mixer_.setMainPosition(
            layout.loops[loop].sound,
            alignedVoicePosition(layout, guide, *guidePosition, loop, *position));
    }
}

// From the beginning: every loop rewound, the first loop (the built-in engine loop) playing alone
// at full share, off load.
void EngineAudio::startVoice(int32_t volumePercent) {
    stopVoice();
    if (voice().loops.empty()) {
        return;
    }
    const int first = voice().loops.front().sound;
    mixer_.setMixShare(first, 1.0f);
    mixer_.playSound(first, Playback::Main, Repeat::Loop, volumePercent);
    layers_.front() = LayerState::Playing;
    voiceRunning_ = true;
    loadShare_ = 0.0f;
}

// Playing loops fade out as they stop; paused ones are only rewound.
void EngineAudio::stopVoice() {
    for (std::size_t i = 0; i < voice().loops.size(); ++i) {
        if (layers_[i] != LayerState::Stopped) {
            mixer_.stopAndRewind(voice().loops[i].sound);
            layers_[i] = LayerState::Stopped;
        }
        fadedAt_[i].reset();
    }
    voiceRunning_ = false;
}

// A new output holds nothing. The voice plays again if the engine runs, from its start (the
// blend follows in the same step); one-shots that were cut off stay cut off.
void EngineAudio::restoreSounds(const VehicleState& state, const DriveSettings& settings) {
    loadSounds();
    std::fill(layers_.begin(), layers_.end(), LayerState::Stopped);
    std::fill(fadedAt_.begin(), fadedAt_.end(), std::nullopt);
    voiceRunning_ = false;
    if (state.rpm >= SimulationConstants::engineSilentBelowRpm) {
        startVoice(settings.volumePercent);
    }
}

void EngineAudio::onAudioCue(AudioCue cue) {
    const int32_t volume = liveSettings_.volumePercent;
    switch (cue) {
        case AudioCue::ShiftUpCue:
            mixer_.playSound(kShiftUpSound, Playback::Extra, Repeat::Once, volume);
            break;
        case AudioCue::ShiftDownCue:
            mixer_.playSound(kShiftDownSound, Playback::Extra, Repeat::Once, volume);
            break;
        case AudioCue::EngineStartCue:
            startVoice(volume);
            break;
        case AudioCue::NitroCue:
            // Started without a volume, then given one: the same level, set in two steps.
            mixer_.playSound(kNitroSound, Playback::Main, Repeat::Once, std::nullopt);
            mixer_.setVolume(kNitroSound, volume);
            nitroFired_ = true;
            break;
    }
}

}  // namespace zendrov
