#pragma once

// The engine sound and the effect sounds. EngineAudio owns the four built-in sounds on a
// SoundMixer, follows the engine speed once per frame and plays the drivetrain's cues. When the
// output is lost it keeps trying to get a new one, and puts the sounds back on it.

#include "audio/output_reconnect.h"
#include "audio/sound_mixer.h"
#include "sim/audio_cue.h"
#include "sim/drive_settings.h"
#include "sim/vehicle_state.h"

namespace zendrov {

class EngineAudio final : public AudioCueSink {
  public:
    /// `liveSettings` is read whenever a cue plays (its volume); it must outlive this object.
    EngineAudio(SoundMixer& mixer, const DriveSettings& liveSettings,
                OutputReconnect reconnect = OutputReconnect{});

    /// Opens the sound output; false when there is none.
    bool initAudio();
    /// Loads sounds 0 to 3 from the built-in WAV images; a sound that fails stays silent.
    void loadSounds();
    /// Sound 0 as an endless loop at the live volume, at 3000 Hz until the first frame.
    void startEngineSound();
    /// Frame stage 7: rate rpm x 6 Hz, the volume, and a stop below 10 rpm; after a lost output
    /// has come back, first the sounds again and the engine loop if the engine runs.
    void updateEngineSound(const VehicleState& state, const DriveSettings& settings);

    void onAudioCue(AudioCue cue) override;

  private:
    void restoreSounds(const VehicleState& state, const DriveSettings& settings);

    SoundMixer& mixer_;
    const DriveSettings& liveSettings_;
    OutputReconnect reconnect_;
};

}  // namespace zendrov
