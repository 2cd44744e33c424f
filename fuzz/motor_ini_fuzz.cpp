// Any text as a sound set's Motor.ini: the reader must never read outside it, and what it accepts
// must be a set the rest of the program can take as it is.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "audio/sound_sets/motor_ini.h"
#include "audio/sound_sets/sound_set_paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exactly sized copy, so that AddressSanitizer sees any read past the end.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const zendrov::MotorIniReading reading = zendrov::readMotorIni(text);
    if (!reading.set) {
        if (reading.reasons.empty()) {
            std::abort();  // a set refused without a reason could not be explained in the menu
        }
        return 0;
    }
    const zendrov::SoundSetDescription& set = *reading.set;
    const double firings = zendrov::firingsPerRevolution(set);
    if (!reading.reasons.empty() || set.name.empty() || set.layers.empty() ||
        set.layers.size() > static_cast<std::size_t>(zendrov::kMostLayers) || !(firings > 0.0) ||
        set.badge.size() > 4 * static_cast<std::size_t>(zendrov::kLongestBadge)) {
        std::abort();
    }
    for (const zendrov::SoundSetLayer& layer : set.layers) {
        if (layer.file.empty() || layer.rpm < zendrov::kLowestLayerRpm ||
            layer.rpm > zendrov::kHighestLayerRpm) {
            std::abort();
        }
        // The path rule takes any name the reader lets through.
        (void)zendrov::setPathProblem(layer.file);
    }
    return 0;
}
