#include "audio/engine_audio.h"

namespace zendrov {

EngineAudio::EngineAudio(SoundMixer& mixer, const DriveSettings& liveSettings)
    : mixer_(mixer), liveSettings_(liveSettings) {}

bool EngineAudio::initAudio() { return mixer_.open(); }
void EngineAudio::loadSounds() {}
void EngineAudio::startEngineSound() {}
void EngineAudio::updateEngineSound(const VehicleState&, const DriveSettings&) {}
void EngineAudio::onAudioCue(AudioCue) {}

}  // namespace zendrov
