#include "audio/engine_audio.h"

#include <utility>

#include "audio/built_in_sounds.h"
#include "sim/number_conversion.h"
#include "sim/simulation_constants.h"

namespace zendrov {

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
    // the loop at full level until the first frame sets the volume.
    mixer_.playSound(kEngineLoopSound, Playback::Main, Repeat::Loop, liveSettings_.volumePercent);
    mixer_.setPlaybackRate(kEngineLoopSound, SimulationConstants::startupEngineFrequencyHz);
}

void EngineAudio::updateEngineSound(const VehicleState& state, const DriveSettings& settings) {
    if (reconnect_.outputReturned(mixer_)) {
        restoreSounds(state, settings);
    }
    // Rate and volume go out every frame, stopped or not; neither starts a stopped sound. A
    // stopped engine asks for 0 Hz, which restores the native rate.
    const int32_t rateHz =
        wrapToInt32(int64_t{state.rpm} * SimulationConstants::enginePitchHzPerRpm);
    mixer_.setPlaybackRate(kEngineLoopSound, rateHz);
    mixer_.setVolume(kEngineLoopSound, settings.volumePercent);
    if (state.rpm < SimulationConstants::engineSilentBelowRpm) {
        mixer_.stopAndRewind(kEngineLoopSound);
    }
}

// A new output holds nothing. The engine loop plays again if the engine runs, from its start
// (the rate follows below in the same frame); one-shots that were cut off stay cut off.
void EngineAudio::restoreSounds(const VehicleState& state, const DriveSettings& settings) {
    loadSounds();
    if (state.rpm >= SimulationConstants::engineSilentBelowRpm) {
        mixer_.playSound(kEngineLoopSound, Playback::Main, Repeat::Loop, settings.volumePercent);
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
            mixer_.playSound(kEngineLoopSound, Playback::Main, Repeat::Loop, volume);
            break;
        case AudioCue::NitroCue:
            // Started without a volume, then given one: the same level, set in two steps.
            mixer_.playSound(kNitroSound, Playback::Main, Repeat::Once, std::nullopt);
            mixer_.setVolume(kNitroSound, volume);
            break;
    }
}

}  // namespace zendrov
