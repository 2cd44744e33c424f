/*
 * Turns speed, engine speed, nitro reserve and gear into needle angles, a bar width and read-out
 * texts, each a pure function of its argument and the header's constants.
 */
#include "dashboard/dashboard_values.h"

#include "sim/number_conversion.h"

namespace zendrov {

float speedNeedleAngle(float speedKmh) {
    // The negated comparison sends NaN to the resting angle too; 90 km/h gives 90 / 160 * 180 - 57
    // = 44.25 degrees.
    if (!(speedKmh > speedNeedleRestLimitKmh)) {
        return speedNeedleRestAngle;
    }
    return speedKmh / speedNeedleSpanKmh * speedNeedleSpanDegrees + speedNeedleOffset;
}

float rpmNeedleAngle(int32_t rpm) {
    return static_cast<float>(rpm) / rpmNeedleRpmPerDegree + rpmNeedleOffset;
}

int32_t nitroBarWidth(int32_t nitroReserve) {
    return roundToInt32(static_cast<double>(nitroReserve) / nitroBarDivisor);
}

std::string speedReadoutText(float speedKmh) {
    return std::to_string(roundToInt32(speedKmh)) + " Km/h";
}

std::string rpmReadoutText(int32_t rpm) {
    return std::to_string(rpm) + " U/min";
}

std::string gearNumberText(int32_t gear) {
    return gear <= 0 ? "N" : std::to_string(gear);
}

}  // namespace zendrov
