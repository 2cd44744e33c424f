#include "audio/volume_law.h"

#include <algorithm>
#include <cmath>

#include "sim/number_conversion.h"

namespace zendrov {

int32_t volumeAttenuation(int32_t volumePercent) {
    const int32_t volume = std::clamp(volumePercent, 0, 100);
    if (volume == 0) {
        return kSilentAttenuation;
    }
    if (volume == 100) {
        return 0;
    }
    // trunc(2000 log10(1000 v)) - 10000, which is floor(2000 log10(v / 100)); the argument is
    // positive, so truncation is the floor, and the result is an exact integer before conversion.
    const double hundredths = std::trunc(2000.0 * std::log10(1000.0 * volume));
    return roundToInt32(hundredths) + kSilentAttenuation;
}

float attenuationGain(int32_t attenuation) {
    if (attenuation <= kSilentAttenuation) {
        return 0.0f;
    }
    return toSingle(std::pow(10.0, attenuation / 2000.0));
}

}  // namespace zendrov
