/*
 * Turns the samples a stopped sound would have played next into a fade to silence: fadeOutTail
 * checks the frame layout, then walks the frames from `startFrame`, reading each channel through
 * sampleAt as a signed 16-bit value and scaling it by a raised cosine.
 */
#include "audio/fade_out_tail.h"

#include <cmath>
#include <cstddef>

#include "sim/number_conversion.h"

namespace zendrov {
namespace {

constexpr double kPi = 3.14159265358979323846;

// One sample as a 16-bit value: 8-bit samples are unsigned around 128, 16-bit ones little-endian.
int16_t sampleAt(const WavSound& sound, std::size_t index) {
    if (sound.format.bitsPerSample == 8) {
        // Example: byte 255 gives 127 x 256 = 32512, byte 0 gives -32768, byte 128 gives silence.
        return static_cast<int16_t>((sound.samples[index] - 128) * 256);
    }
    const auto low = static_cast<uint16_t>(sound.samples[2 * index]);
    const auto high = static_cast<uint16_t>(sound.samples[2 * index + 1]);
    // The two bytes are joined unsigned, then read as signed: bytes 0xFF, 0xFF give -1.
    return static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
}

}  // namespace

std::vector<int16_t> fadeOutTail(const WavSound& sound, int64_t startFrame, int32_t frames,
                                 bool loops) {
    const auto channels = static_cast<std::size_t>(sound.format.channels);
    const std::size_t bytesPerFrame =
        channels * static_cast<std::size_t>(sound.format.bitsPerSample / 8);
    // bytesPerFrame is 0 when there are no channels or fewer than 8 bits a sample; returning here
    // keeps the division below from being by zero.
    if (frames <= 0 || bytesPerFrame == 0 || startFrame < 0) {
        return {};
    }
    // Trailing bytes too few to fill a frame are not counted as a frame.
    const auto soundFrames = static_cast<int64_t>(sound.samples.size() / bytesPerFrame);
    if (startFrame >= soundFrames) {
        return {};
    }
    // Zero-filled, so the frames left after the break below stay silent.
    std::vector<int16_t> tail(static_cast<std::size_t>(frames) * channels, 0);
    for (int64_t i = 0; i < frames; ++i) {
        int64_t frame = startFrame + i;
        if (loops) {
            frame %= soundFrames;
        } else if (frame >= soundFrames) {
            break;
        }
        // From 1 at `startFrame` toward 0 one frame after the last.
        const double fade = 0.5 + 0.5 * std::cos(kPi * static_cast<double>(i) / frames);
        for (std::size_t c = 0; c < channels; ++c) {
            const double value =
                fade * sampleAt(sound, static_cast<std::size_t>(frame) * channels + c);
            tail[static_cast<std::size_t>(i) * channels + c] =
                static_cast<int16_t>(roundToInt32(value));
        }
    }
    return tail;
}

}  // namespace zendrov
