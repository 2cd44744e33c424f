#pragma once

namespace zendrov {

/// Sound events raised by the drivetrain step, in the order they happen within a frame.
enum class AudioCue {
    ShiftUpCue,      ///< a shift to the next higher gear (neutral to first included)
    ShiftDownCue,    ///< a shift to the next lower gear (first to neutral included)
    EngineStartCue,  ///< the engine was switched on
    NitroCue,        ///< nitro fires in this frame; once in every firing frame
};

/// Receives the drivetrain's sound events synchronously, so the simulation never depends on the
/// audio.
class AudioCueSink {
  public:
    virtual ~AudioCueSink() = default;
    virtual void onAudioCue(AudioCue cue) = 0;
};

}  // namespace zendrov
