/*
 * Parses a RIFF WAVE image held in memory with bounds-checked reads. It checks the header, trims
 * the view to the RIFF size, requires the format chunk right after the header, then walks later
 * chunks until "data". The little-endian helpers index spans directly, so every offset they get
 * has been checked by chunkAt or parseWavImage first. The returned samples are a subspan of the
 * input, so the image must outlive the result.
 */
#include "audio/wav_image.h"

#include <cstddef>
#include <string_view>

namespace zendrov {
namespace {

constexpr std::size_t kRiffHeaderSize = 12;  // "RIFF", size, "WAVE"
constexpr std::size_t kChunkHeaderSize = 8;  // id, size
constexpr std::size_t kPcmFormatSize = 16;
constexpr uint16_t kPcmFormatTag = 1;

uint16_t readLittleEndian16(std::span<const uint8_t> bytes, std::size_t at) {
    // The lower offset holds the low byte: bytes 0x34 0x12 give 0x1234.
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

uint32_t readLittleEndian32(std::span<const uint8_t> bytes, std::size_t at) {
    // Each byte is widened to uint32_t before shifting, so the shift by 24 stays unsigned.
    return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<uint32_t>(bytes[at + 2]) << 16) |
           (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

// Compares exactly four bytes; every caller has already made sure they lie inside the span.
bool hasId(std::span<const uint8_t> bytes, std::size_t at, std::string_view id) {
    for (std::size_t i = 0; i < 4; ++i) {
        if (bytes[at + i] != static_cast<uint8_t>(id[i])) {
            return false;
        }
    }
    return true;
}

struct Chunk {
    std::size_t headerAt;
    std::span<const uint8_t> body;
};

// The chunk whose header starts at `at` within `riff`, or nothing if its header or body would run
// past the end. Sizes are compared by subtraction, so a size near 4 GiB cannot wrap the offset.
std::optional<Chunk> chunkAt(std::span<const uint8_t> riff, std::size_t at) {
    // Checking at > size first keeps the subtraction from wrapping when a step lands past the end.
    if (at > riff.size() || riff.size() - at < kChunkHeaderSize) {
        return std::nullopt;
    }
    const std::size_t bodyAt = at + kChunkHeaderSize;
    const uint32_t size = readLittleEndian32(riff, at + 4);
    if (size > riff.size() - bodyAt) {
        return std::nullopt;
    }
    return Chunk{at, riff.subspan(bodyAt, size)};
}

std::size_t nextChunkAt(const Chunk& chunk) {
    // An odd body is followed by a pad byte. A 5-byte body whose header is at 12 puts the next
    // header at 12 + 8 + 6 = 26.
    const std::size_t padded = chunk.body.size() + chunk.body.size() % 2;
    return chunk.headerAt + kChunkHeaderSize + padded;
}

std::optional<WavFormat> parseFormat(std::span<const uint8_t> body) {
    // Only PCM is read. A body longer than 16 bytes is accepted, and its extra bytes are ignored.
    if (body.size() < kPcmFormatSize || readLittleEndian16(body, 0) != kPcmFormatTag) {
        return std::nullopt;
    }
    WavFormat format;
    format.channels = readLittleEndian16(body, 2);
    const uint32_t sampleRate = readLittleEndian32(body, 4);
    const uint16_t blockAlign = readLittleEndian16(body, 12);
    format.bitsPerSample = readLittleEndian16(body, 14);
    if (format.channels < 1 || format.channels > 2) {
        return std::nullopt;
    }
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16) {
        return std::nullopt;
    }
    // The rate has to fit the int field it is stored in.
    if (sampleRate == 0 || sampleRate > INT32_MAX) {
        return std::nullopt;
    }
    // Block align must equal the frame size; for example, stereo 16-bit gives 4 bytes.
    if (blockAlign != format.channels * format.bitsPerSample / 8) {
        return std::nullopt;
    }
    format.sampleRate = static_cast<int>(sampleRate);
    return format;
}

}  // namespace

std::optional<WavSound> parseWavImage(std::span<const uint8_t> image) {
    if (image.size() < kRiffHeaderSize || !hasId(image, 0, "RIFF") || !hasId(image, 8, "WAVE")) {
        return std::nullopt;
    }
    const uint32_t riffSize = readLittleEndian32(image, 4);
    // riffSize counts the bytes after the 8 bytes of id and size, so it may not exceed the image
    // minus those 8.
    if (riffSize > image.size() - 8) {
        return std::nullopt;  // truncated
    }
    // Chunk offsets below count from the start of the image; bytes past the RIFF size are not
    // part of it.
    const std::span<const uint8_t> riff = image.first(8 + std::size_t{riffSize});

    const std::optional<Chunk> formatChunk = chunkAt(riff, kRiffHeaderSize);
    if (!formatChunk || !hasId(riff, formatChunk->headerAt, "fmt ")) {
        return std::nullopt;
    }
    const std::optional<WavFormat> format = parseFormat(formatChunk->body);
    if (!format) {
        return std::nullopt;
    }

    // Each step starts from the previous chunk. The walk ends when no complete chunk fits, so a
    // chunk that runs past the RIFF size ends the search.
    for (std::optional<Chunk> chunk = chunkAt(riff, nextChunkAt(*formatChunk)); chunk;
         chunk = chunkAt(riff, nextChunkAt(*chunk))) {
        if (!hasId(riff, chunk->headerAt, "data")) {
            continue;
        }
        const std::size_t frameSize =
            static_cast<std::size_t>(format->channels * format->bitsPerSample / 8);
        // A trailing partial frame is dropped. A 7-byte body of 16-bit stereo keeps one 4-byte
        // frame; a body shorter than one frame gives nothing.
        const std::size_t wholeFrames = chunk->body.size() / frameSize;
        if (wholeFrames == 0) {
            return std::nullopt;
        }
        return WavSound{*format, chunk->body.first(wholeFrames * frameSize)};
    }
    return std::nullopt;  // no "data" chunk, or a chunk before it runs past the end
}

}  // namespace zendrov
