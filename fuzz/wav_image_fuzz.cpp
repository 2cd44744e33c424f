// Any bytes as a sound image: the loader must never read outside them, and what it accepts must be
// a usable sound lying wholly inside the image.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "audio/wav_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exactly sized copy, so that AddressSanitizer sees any read past the end.
    const std::vector<uint8_t> image(data, data + size);
    const auto sound = zendrov::parseWavImage(image);
    if (!sound) {
        return 0;
    }
    const auto& format = sound->format;
    const bool usableFormat = (format.channels == 1 || format.channels == 2) &&
                              (format.bitsPerSample == 8 || format.bitsPerSample == 16) &&
                              format.sampleRate > 0;
    const std::size_t frameBytes = static_cast<std::size_t>(format.channels) *
                                   static_cast<std::size_t>(format.bitsPerSample / 8);
    const bool inside =
        sound->samples.data() >= image.data() &&
        sound->samples.data() + sound->samples.size() <= image.data() + image.size();
    if (!usableFormat || sound->samples.empty() || sound->samples.size() % frameBytes != 0 ||
        !inside) {
        std::abort();
    }
    return 0;
}
