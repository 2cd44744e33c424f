#pragma once

// Assembles RIFF WAVE file images from chunks: every chunk gets its id, its size and a pad byte
// when the size is odd, and the RIFF header gets the size of everything that follows it.

#include <cstdint>
#include <string>
#include <vector>

namespace zendrov::sounds {

/// One chunk: a four-character id and its body (the size is written from the body's length).
struct RiffChunk {
    std::string id;
    std::vector<uint8_t> body;
};

/// The sample layout a "fmt " chunk describes; PCM only.
struct PcmFormat {
    uint16_t channels = 1;
    uint32_t sampleRate = 0;
    uint16_t bitsPerSample = 0;
};

/// "fmt " for PCM. The extended form adds the two-byte extra-size field (0), as writers that also
/// add a "fact" chunk tend to do.
RiffChunk formatChunk(const PcmFormat& format, bool extendedForm);
/// "fact" with the number of sample frames.
RiffChunk factChunk(uint32_t frameCount);
/// A "PAD " chunk of `size` zero bytes, as writers use to align the sample data.
RiffChunk padChunk(uint32_t size);
/// "LIST" of type "INFO" with the title and the program that made the file.
RiffChunk infoListChunk(const std::string& title, const std::string& software);
RiffChunk dataChunk(std::vector<uint8_t> samples);

/// "RIFF" size "WAVE" followed by the chunks in order.
std::vector<uint8_t> assembleWaveImage(const std::vector<RiffChunk>& chunks);

}  // namespace zendrov::sounds
