#pragma once

// The engine sound and the effect sounds. EngineAudio owns the built-in sounds on a SoundMixer,
// plays the engine's voice (engine_voice.h) after the engine speed and the throttle once per
// simulation step, and plays the drivetrain's cues. When the output is lost it keeps trying to
// get a new one, and puts the sounds back on it.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "audio/engine_voice.h"
#include "audio/output_reconnect.h"
#include "audio/sound_bank.h"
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
    /// Loads every sound of the bank in use (at first the built-in one) from its WAV image; a
    /// sound that fails stays silent.
    void loadSounds();
    /// Plays `bank` from now on, in place of the one in use: its sounds are loaded, those of the
    /// old one that it lacks are let go, and a voice that was running goes on at the same engine
    /// speed and load with the new loops. Nothing of the engine's state changes.
    void useSoundBank(std::shared_ptr<const SoundBank> bank);
    /// The bank in use.
    const std::shared_ptr<const SoundBank>& soundBank() const { return bank_; }
    /// The voice from its beginning at the live volume, as the engine idles, pitched as at 500 rpm
    /// (the start-up frequency of 3000 Hz at 6 Hz per rpm) until the first step.
    void startEngineSound();
    /// Once per simulation step, after the stall rule: the voice's loops pitched to the engine
    /// speed and blended by it and by the load, the volume, and a stop below 10 rpm; after a lost
    /// output has come back, first the sounds again and the voice if the engine runs.
    void updateEngineSound(const VehicleState& state, const DriveSettings& settings);

    void onAudioCue(AudioCue cue) override;

  private:
    enum class LayerState : uint8_t {
        Stopped,  ///< rewound; starts from its beginning when it is next heard
        Playing,
        Paused,  ///< silent, halted where it was, to go on from there
    };

    void restoreSounds(const VehicleState& state, const DriveSettings& settings);
    void startVoice(int32_t volumePercent);
    void stopVoice();
    void blendVoice(int32_t rpm, int32_t volumePercent);
    /// Moves loop `loop`, about to be heard, to fire in step with loop `guide`, which plays.
    void fireInStep(std::size_t guide, std::size_t loop);
    /// Loads sound `sound` of `bank` into the mixer.
    void loadSound(const SoundBank& bank, int sound);
    const VoiceLayout& voice() const { return bank_->voice; }

    SoundMixer& mixer_;
    const DriveSettings& liveSettings_;
    OutputReconnect reconnect_;
    std::shared_ptr<const SoundBank> bank_ = builtInSoundBank();
    /// Whether the voice has been started and not stopped since: only a start plays it again.
    bool voiceRunning_ = false;
    /// Indexed as the bank's loops.
    std::vector<LayerState> layers_ = std::vector<LayerState>(bank_->voice.loops.size());
    /// Where each layer playing at share 0 was when it was given that share: it is paused once
    /// it has moved on from there.
    std::vector<std::optional<int32_t>> fadedAt_ =
        std::vector<std::optional<int32_t>>(bank_->voice.loops.size());
    /// The engine speed and volume of the latest step, for a voice that changes banks between two.
    int32_t lastRpm_ = 0;
    int32_t lastVolumePercent_ = 0;
    float loadShare_ = 0.0f;
    bool nitroFired_ = false;
};

}  // namespace zendrov
