#pragma once

// How a volume in percent becomes a level: a linear amplitude scale expressed as an attenuation
// in hundredths of a decibel, with the fractional hundredths dropped toward minus infinity.

#include <cstdint>

namespace zendrov {

/// The attenuation of a muted sound, hundredths of a decibel.
inline constexpr int32_t kSilentAttenuation = -10000;

/// Attenuation in hundredths of a decibel, kSilentAttenuation to 0, for a volume in percent. The
/// volume is first limited to 0..100; 0 is silence and 100 full level.
int32_t volumeAttenuation(int32_t volumePercent);

/// Linear amplitude gain for an attenuation in hundredths of a decibel, 10^(attenuation / 2000).
/// kSilentAttenuation (or less) gives exactly 0, so a muted sound is silent rather than -100 dB.
float attenuationGain(int32_t attenuation);

}  // namespace zendrov
