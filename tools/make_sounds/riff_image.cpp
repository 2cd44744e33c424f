/*
 * Serializes RIFF chunks into byte vectors, with every number in little-endian order. The append
 * helpers write 16- and 32-bit values and four-character ids. appendChunk frames a body with its
 * id, its size and an odd-length pad byte. The public builders fill the bodies of "fmt ", "fact",
 * "PAD ", "LIST"/"INFO" and "data", and assembleWaveImage frames them under "RIFF" and "WAVE". An
 * id that is not four characters long throws invalid_argument, and an oversized body throws
 * length_error.
 */
#include "riff_image.h"

#include <stdexcept>

namespace zendrov::sounds {
namespace {

constexpr uint16_t kPcmFormatTag = 1;

void appendLittleEndian16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFFu));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void appendLittleEndian32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<uint8_t>((value >> shift) & 0xFFu));
    }
}

void appendId(std::vector<uint8_t>& out, const std::string& id) {
    if (id.size() != 4) {
        throw std::invalid_argument("a RIFF id has four characters: '" + id + "'");
    }
    out.insert(out.end(), id.begin(), id.end());
}

// Any size above UINT32_MAX - 1 throws. The RIFF body size goes through the same check.
uint32_t chunkSize(std::size_t size) {
    if (size > UINT32_MAX - 1) {
        throw std::length_error("chunk too large for RIFF");
    }
    return static_cast<uint32_t>(size);
}

void appendChunk(std::vector<uint8_t>& out, const RiffChunk& chunk) {
    appendId(out, chunk.id);
    appendLittleEndian32(out, chunkSize(chunk.body.size()));
    out.insert(out.end(), chunk.body.begin(), chunk.body.end());
    // The size field written above excludes this byte, but the enclosing body, and so the RIFF
    // size, includes it.
    if (chunk.body.size() % 2 != 0) {
        out.push_back(0);  // word alignment
    }
}

// An INFO text: NUL-terminated, so that readers which expect C strings find the end.
RiffChunk infoText(const std::string& id, const std::string& text) {
    // The NUL counts in the size. For example, "Shift up" is 8 characters, so the body is 9 bytes,
    // and one pad byte makes 10.
    RiffChunk chunk{id, std::vector<uint8_t>(text.begin(), text.end())};
    chunk.body.push_back(0);
    return chunk;
}

}  // namespace

RiffChunk formatChunk(const PcmFormat& format, bool extendedForm) {
    // For one channel at 16 bits, blockAlign is 2, so the byte rate at 32000 Hz is 64000.
    const uint16_t blockAlign = static_cast<uint16_t>(format.channels * format.bitsPerSample / 8);
    RiffChunk chunk{"fmt ", {}};
    appendLittleEndian16(chunk.body, kPcmFormatTag);
    appendLittleEndian16(chunk.body, format.channels);
    appendLittleEndian32(chunk.body, format.sampleRate);
    appendLittleEndian32(chunk.body, format.sampleRate * blockAlign);
    appendLittleEndian16(chunk.body, blockAlign);
    appendLittleEndian16(chunk.body, format.bitsPerSample);
    // Makes the body 18 bytes instead of 16.
    if (extendedForm) {
        appendLittleEndian16(chunk.body, 0);
    }
    return chunk;
}

RiffChunk factChunk(uint32_t frameCount) {
    RiffChunk chunk{"fact", {}};
    appendLittleEndian32(chunk.body, frameCount);
    return chunk;
}

RiffChunk padChunk(uint32_t size) {
    return RiffChunk{"PAD ", std::vector<uint8_t>(size, 0)};
}

RiffChunk infoListChunk(const std::string& title, const std::string& software) {
    RiffChunk chunk{"LIST", {}};
    // The list type takes the first four bytes of the LIST body, ahead of the sub-chunks.
    appendId(chunk.body, "INFO");
    appendChunk(chunk.body, infoText("INAM", title));
    appendChunk(chunk.body, infoText("ISFT", software));
    return chunk;
}

RiffChunk dataChunk(std::vector<uint8_t> samples) {
    return RiffChunk{"data", std::move(samples)};
}

std::vector<uint8_t> assembleWaveImage(const std::vector<RiffChunk>& chunks) {
    std::vector<uint8_t> body;
    appendId(body, "WAVE");
    for (const RiffChunk& chunk : chunks) {
        appendChunk(body, chunk);
    }
    std::vector<uint8_t> image;
    appendId(image, "RIFF");
    // Counts everything after this field: "WAVE", every chunk header and every pad byte.
    appendLittleEndian32(image, chunkSize(body.size()));
    image.insert(image.end(), body.begin(), body.end());
    return image;
}

}  // namespace zendrov::sounds
