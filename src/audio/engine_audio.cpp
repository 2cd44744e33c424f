#include "audio/engine_audio.h"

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
    for (int sound = 0; sound < kBuiltInSoundCount; ++sound) {
        mixer_.loadSound(sound, builtInSoundImage(sound));
    }
}

void EngineAudio::startEngineSound() {
    // The settings are loaded by now: starting at their volume keeps a muted user from hearing
    // the voice at full level until the first step sets the volume.
    startVoice(liveSettings_.volumePercent);
    mixer_.setPlaybackRate(kEngineLoopSound, voiceRateHz(0, kStartupRpm));
}

void EngineAudio::updateEngineSound(const VehicleState& state, const DriveSettings& settings) {
    if (reconnect_.outputReturned(mixer_)) {
        restoreSounds(state, settings);
    }
    // Load is the throttle as the keyboard step saw it, and nitro firing in this step; the blend
    // glides to it over a few steps.
    const bool onLoad = state.throttle != 0 || std::exchange(nitroFired_, false);
    loadShare_ = glidedLoadShare(loadShare_, onLoad);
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
    const VoiceGains gains = voiceGains(rpm, loadShare_);
    std::optional<std::size_t> guide;
    for (std::size_t i = 0; i < kVoiceLayers.size(); ++i) {
        if (layers_[i] == LayerState::Playing && (!guide || gains[i] > gains[*guide])) {
            guide = i;
        }
    }
    for (std::size_t i = 0; i < kVoiceLayers.size(); ++i) {
        const VoiceLayer& layer = kVoiceLayers[i];
        if (gains[i] > 0.0f) {
            mixer_.setPlaybackRate(layer.sound, voiceRateHz(layer.speed, rpm));
            mixer_.setVolume(layer.sound, volumePercent);
            mixer_.setMixShare(layer.sound, gains[i]);
            if (layers_[i] != LayerState::Playing) {
                if (guide) {
                    fireInStep(kVoiceLayers[*guide], layer);
                }
                mixer_.resumeSound(layer.sound, Repeat::Loop);
                layers_[i] = LayerState::Playing;
            }
            fadedAt_[i].reset();
        } else if (layers_[i] == LayerState::Playing) {
            if (!fadedAt_[i]) {
                mixer_.setMixShare(layer.sound, 0.0f);
                fadedAt_[i] = mixer_.mainPosition(layer.sound).value_or(0);
            } else if (mixer_.mainPosition(layer.sound) != fadedAt_[i]) {
                mixer_.pauseSound(layer.sound);
                layers_[i] = LayerState::Paused;
                fadedAt_[i].reset();
            }
        }
    }
}

void EngineAudio::fireInStep(const VoiceLayer& guide, const VoiceLayer& layer) {
    const std::optional<int32_t> guidePosition = mixer_.mainPosition(guide.sound);
    const std::optional<int32_t> position = mixer_.mainPosition(layer.sound);
    if (guidePosition && position) {
        mixer_.setMainPosition(
            layer.sound, alignedVoicePosition(guide.speed, *guidePosition, layer.speed, *position));
    }
}

// From the beginning: every loop rewound, the engine loop playing alone at full share, off load.
void EngineAudio::startVoice(int32_t volumePercent) {
    stopVoice();
    mixer_.setMixShare(kEngineLoopSound, 1.0f);
    mixer_.playSound(kEngineLoopSound, Playback::Main, Repeat::Loop, volumePercent);
    layers_.front() = LayerState::Playing;
    voiceRunning_ = true;
    loadShare_ = 0.0f;
}

// Playing loops fade out as they stop; paused ones are only rewound.
void EngineAudio::stopVoice() {
    for (std::size_t i = 0; i < kVoiceLayers.size(); ++i) {
        if (layers_[i] != LayerState::Stopped) {
            mixer_.stopAndRewind(kVoiceLayers[i].sound);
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
    layers_.fill(LayerState::Stopped);
    fadedAt_.fill(std::nullopt);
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
