// Any bytes as a recording of a sound set: decoding, mixing down and resampling must never read
// outside them or overflow, and what comes out must be a sound the mixer takes at the voice's rate.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <variant>
#include <vector>

#include "audio/engine_voice.h"
#include "audio/sound_sets/recording_decode.h"
#include "audio/wav_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    const auto image = zendrov::recordingAsWavImage(bytes, zendrov::kVoiceSampleRate);
    if (std::holds_alternative<std::string>(image)) {
        if (std::get<std::string>(image).empty()) {
            std::abort();
        }
        return 0;
    }
    const auto sound = zendrov::parseWavImage(std::get<std::vector<uint8_t>>(image));
    if (!sound || sound->format.channels != 1 || sound->format.bitsPerSample != 16 ||
        sound->format.sampleRate != zendrov::kVoiceSampleRate ||
        sound->samples.size() / 2 > static_cast<std::size_t>(zendrov::kLongestRecordingSeconds) *
                                            zendrov::kVoiceSampleRate +
                                        1) {
        std::abort();
    }
    return 0;
}
