#pragma once

// Building WAV file images byte by byte for the audio tests, including deliberately broken ones.

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "sim/number_conversion.h"

namespace zendrov::test {

using Bytes = std::vector<uint8_t>;

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes text(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

inline Bytes le16(uint16_t v) {
    return {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8)};
}

inline Bytes le32(uint32_t v) {
    return {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF),
            static_cast<uint8_t>((v >> 16) & 0xFF), static_cast<uint8_t>(v >> 24)};
}

/// A chunk whose header claims `size`, whatever the body really holds, with no pad byte.
inline Bytes chunkClaiming(std::string_view id, uint32_t size, const Bytes& body) {
    return text(id) + le32(size) + body;
}

/// A well-formed chunk, pad byte included.
inline Bytes chunk(std::string_view id, const Bytes& body) {
    Bytes out = chunkClaiming(id, static_cast<uint32_t>(body.size()), body);
    if (body.size() % 2 != 0) {
        out.push_back(0);
    }
    return out;
}

inline Bytes riffClaiming(uint32_t size, const Bytes& chunks) {
    return text("RIFF") + le32(size) + text("WAVE") + chunks;
}

inline Bytes riff(const Bytes& chunks) {
    return riffClaiming(static_cast<uint32_t>(4 + chunks.size()), chunks);
}

inline Bytes formatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                        uint16_t blockAlign) {
    return le16(tag) + le16(channels) + le32(rate) + le32(rate * blockAlign) + le16(blockAlign) +
           le16(bits);
}

inline Bytes pcmFormat(uint16_t channels, uint32_t rate, uint16_t bits) {
    return chunk("fmt ",
                 formatBody(1, channels, rate, bits, static_cast<uint16_t>(channels * bits / 8)));
}

/// A mono 16-bit sine tone as a complete WAV image.
inline Bytes toneImage(double frequencyHz, double amplitude, uint32_t sampleRate, uint32_t frames) {
    Bytes samples;
    for (uint32_t i = 0; i < frames; ++i) {
        const double x =
            amplitude * std::sin(2.0 * 3.14159265358979323846 * frequencyHz * i / sampleRate);
        const auto word = static_cast<uint16_t>(roundToInt32(32767.0 * x));
        samples.push_back(static_cast<uint8_t>(word & 0xFF));
        samples.push_back(static_cast<uint8_t>(word >> 8));
    }
    return riff(pcmFormat(1, sampleRate, 16) + chunk("data", samples));
}

}  // namespace zendrov::test
