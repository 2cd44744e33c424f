/*
 * Builds the OutGauge datagram for one simulation step. outGaugeFieldsFor maps a StepSample and
 * its vehicle state to field values. encodeOutGauge then lays those values out byte by byte, at
 * the OutGaugeLayout offsets, in a zeroed 96-byte array. Fields the mapping leaves alone, such as
 * the oil readings, the clutch, the second display and the id, go out as zero.
 */
#include "telemetry/outgauge_packet.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "dashboard/dashboard_values.h"
#include "sim/number_conversion.h"
#include "sim/pedal_travel.h"
#include "sim/simulation_constants.h"

namespace zendrov {
namespace {

// Kilometres per hour in one metre per second.
constexpr double kKmhPerMs = 3.6;
constexpr std::array<char, 4> kCarName{'Z', 'D', 'R', 'V'};

// Writes the low `bytes` bytes of value, lowest first: 0x1234 with 2 bytes gives 34 12 on any
// host.
void putUnsigned(OutGaugePacket& packet, std::size_t offset, uint32_t value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) {
        packet[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

void putFloat(OutGaugePacket& packet, std::size_t offset, float value) {
    // The float's IEEE bit pattern goes out as an integer, so 1.0f becomes 00 00 80 3F.
    putUnsigned(packet, offset, std::bit_cast<uint32_t>(value), 4);
}

// The text, cut to leave room for the terminating zero that readers expect.
template <std::size_t N>
void putText(OutGaugePacket& packet, std::size_t offset, const std::string& text) {
    // At most N - 1 bytes are copied and no terminator. The zero after the text comes from the
    // zeroed packet, so a 20-character text sends only its first 15.
    std::memcpy(packet.data() + offset, text.data(), std::min(text.size(), N - 1));
}

bool inLimiterBand(int32_t rpm, int32_t rpmLimit) {
    // In 64 bits: an absurd rev limit must not overflow the band's edges.
    const int64_t low = static_cast<int64_t>(rpmLimit) - SimulationConstants::limiterHalfBand;
    const int64_t high = static_cast<int64_t>(rpmLimit) + SimulationConstants::limiterHalfBand;
    // The band is half-open: with a limit of 7000, 6800 and 7199 light the shift light, but 7200
    // does not.
    return rpm >= low && rpm < high;
}

}  // namespace

OutGaugePacket encodeOutGauge(const OutGaugeFields& fields) {
    // Value-initialised to zero, which putText and every field left unset rely on.
    OutGaugePacket packet{};
    putUnsigned(packet, offsetof(OutGaugeLayout, timeMs), fields.timeMs, 4);
    std::memcpy(packet.data() + offsetof(OutGaugeLayout, car), fields.car.data(), 4);
    putUnsigned(packet, offsetof(OutGaugeLayout, flags), fields.flags, 2);
    putUnsigned(packet, offsetof(OutGaugeLayout, gear), fields.gear, 1);
    putUnsigned(packet, offsetof(OutGaugeLayout, playerId), fields.playerId, 1);
    putFloat(packet, offsetof(OutGaugeLayout, speedMs), fields.speedMs);
    putFloat(packet, offsetof(OutGaugeLayout, rpm), fields.rpm);
    putFloat(packet, offsetof(OutGaugeLayout, turbo), fields.turbo);
    putFloat(packet, offsetof(OutGaugeLayout, engineTempC), fields.engineTempC);
    putFloat(packet, offsetof(OutGaugeLayout, fuel), fields.fuel);
    putFloat(packet, offsetof(OutGaugeLayout, oilPressure), fields.oilPressure);
    putFloat(packet, offsetof(OutGaugeLayout, oilTempC), fields.oilTempC);
    putUnsigned(packet, offsetof(OutGaugeLayout, dashLightsAvailable), fields.dashLightsAvailable,
                4);
    putUnsigned(packet, offsetof(OutGaugeLayout, dashLightsOn), fields.dashLightsOn, 4);
    putFloat(packet, offsetof(OutGaugeLayout, throttle), fields.throttle);
    putFloat(packet, offsetof(OutGaugeLayout, brake), fields.brake);
    putFloat(packet, offsetof(OutGaugeLayout, clutch), fields.clutch);
    putText<sizeof(OutGaugeLayout::display1)>(packet, offsetof(OutGaugeLayout, display1),
                                              fields.display1);
    putText<sizeof(OutGaugeLayout::display2)>(packet, offsetof(OutGaugeLayout, display2),
                                              fields.display2);
    putUnsigned(packet, offsetof(OutGaugeLayout, id), static_cast<uint32_t>(fields.id), 4);
    return packet;
}

OutGaugeFields outGaugeFieldsFor(const StepSample& sample) {
    const VehicleState& state = sample.state;
    OutGaugeFields fields;
    fields.timeMs = sample.timeMs;
    fields.car = kCarName;
    fields.flags = kOutGaugeFlagKmh;
    // Neutral is 1 and first 2; nothing below neutral exists here.
    fields.gear = static_cast<uint8_t>(std::clamp<int>(state.gear, 0, 6) + 1);
    // 36 km/h gives 10 m/s, and toSingle narrows the double without an out-of-range cast.
    fields.speedMs = toSingle(static_cast<double>(state.speedKmh) / kKmhPerMs);
    fields.rpm = static_cast<float>(state.rpm);
    // Otherwise turbo stays 0, and strength 10 gives 1.0 bar.
    if (sample.nitroFiring) {
        fields.turbo = toSingle(sample.nitroStrength * kNitroBoostBarPerStrength);
    }
    // A reserve of 301 (regenerated from 299) reads as full.
    fields.fuel = toSingle(std::clamp(
        static_cast<double>(state.nitroReserve) / SimulationConstants::nitroReserveFull, 0.0, 1.0));
    fields.dashLightsAvailable = kDashLightShift;
    fields.dashLightsOn = inLimiterBand(state.rpm, sample.rpmLimit) ? kDashLightShift : 0;
    fields.throttle = clampedPosition(sample.throttle);
    fields.brake = clampedPosition(sample.brake);
    fields.display1 = gearNumberText(state.gear);
    return fields;
}

}  // namespace zendrov
