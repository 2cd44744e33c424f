#pragma once

// The SoundMixer on OpenAL Soft. Each sound is one buffer holding its samples and one main
// source; an extra playback is another source on the same buffer, deleted once it has finished,
// the next time an extra playback of that sound starts. Sources are head-relative with distance
// attenuation off, so every playback is centred and plays at exactly its volume. A main playback
// stopped while it plays fades out over 10 ms on a source of its own, instead of cutting off, and
// goes on fading when its sound is let go or loaded anew in the meantime.
//
// The output is the default device, or an offline loopback device that mixes only when asked
// (tests and renders: nothing reaches a speaker and time is under the caller's control). A lost
// default device is replaced by a new one on a thread of its own (openal_output.h). Left out:
// positions, streaming, effects and capture.

#include <memory>
#include <span>

#include "audio/sound_mixer.h"

namespace zendrov {

class OpenAlMixer final : public SoundMixer {
  public:
    enum class Output {
        DefaultDevice,
        Offline,
    };
    /// The offline output: mono, 32-bit float samples.
    static constexpr int kOfflineRateHz = 44100;

    explicit OpenAlMixer(Output output = Output::DefaultDevice);
    ~OpenAlMixer() override;
    OpenAlMixer(const OpenAlMixer&) = delete;
    OpenAlMixer& operator=(const OpenAlMixer&) = delete;

    bool open() override;
    bool loadSound(int sound, std::span<const uint8_t> wavImage) override;
    void playSound(int sound, Playback playback, Repeat repeat,
                   std::optional<int32_t> volumePercent) override;
    void setPlaybackRate(int sound, int32_t rateHz) override;
    void setVolume(int sound, int32_t volumePercent) override;
    void setMixShare(int sound, float share) override;
    void stopAndRewind(int sound) override;
    void pauseSound(int sound) override;
    std::optional<int32_t> mainPosition(int sound) override;
    void setMainPosition(int sound, int32_t frame) override;
    void resumeSound(int sound, Repeat repeat) override;
    bool outputConnected() override;
    ReopenProgress reopenOutput() override;

    /// Offline output only: mixes the next frames into `frames` and moves every playback on by
    /// that much time. False, with nothing written, for any other output or before open().
    bool renderOffline(std::span<float> frames);

    /// How many times a second the output mixes; 0 before open().
    int mixesPerSecond() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace zendrov
