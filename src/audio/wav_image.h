#pragma once

// Reading a RIFF WAVE file image held in memory. Pure: no mixer, no files. The samples are not
// copied; the result points into the image.

#include <cstdint>
#include <optional>
#include <span>

namespace zendrov {

/// The sample layout the mixer needs: PCM, 8-bit unsigned or 16-bit signed, mono or stereo.
struct WavFormat {
    /// 1 or 2.
    int channels = 0;
    /// 8 or 16.
    int bitsPerSample = 0;
    /// Sample frames per second at the recorded pitch.
    int sampleRate = 0;
};

struct WavSound {
    WavFormat format;
    /// Whole sample frames only, never empty; points into the parsed image.
    std::span<const uint8_t> samples;
};

/// Reads an image laid out as "RIFF" size "WAVE", then "fmt " as the first chunk, any other
/// chunks, then "data"; a chunk of odd size is followed by a pad byte, and whatever follows the
/// data is ignored. Anything else - a truncated image, a size that runs past the end, a format
/// other than the one above, a missing chunk, no whole sample frame - gives nothing.
std::optional<WavSound> parseWavImage(std::span<const uint8_t> image);

}  // namespace zendrov
