#pragma once

// The mixer that EngineAudio plays through: numbered sounds with one main playback each, extra
// playbacks that share the sample data, per-sound playback rate and volume. The OpenAL mixer is
// the real one; tests use a recording one.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace zendrov {

class SoundMixer {
public:
    virtual ~SoundMixer() = default;
    /// Opens the output device; false when there is none.
    virtual bool open() = 0;
};

/// The OpenAL Soft mixer on the default output device.
std::unique_ptr<SoundMixer> createOpenAlMixer();

}  // namespace zendrov
