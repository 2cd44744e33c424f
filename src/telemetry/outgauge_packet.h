#pragma once

// The OutGauge packet: the small fixed UDP datagram that dashboard programs and home-made gauges
// read, one per simulation step. The byte layout is written down once, in OutGaugeLayout; the
// encoder places every field at its offset there, little-endian whatever the host's order.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "telemetry/step_sample.h"

namespace zendrov {

/// The packet's byte layout: each member's offset is the field's offset in the datagram. The
/// members fall on their natural alignment, so there is no padding; the checks below hold that.
struct OutGaugeLayout {
    uint32_t timeMs;               ///< milliseconds since start, to check the order
    char car[4];                   ///< car name, no terminating zero
    uint16_t flags;                ///< kOutGaugeFlagKmh and others
    uint8_t gear;                  ///< reverse 0, neutral 1, first 2, ... sixth 7
    uint8_t playerId;              ///< 0: no player
    float speedMs;                 ///< m/s
    float rpm;                     ///< revolutions per minute
    float turbo;                   ///< boost, bar
    float engineTempC;             ///< degrees Celsius
    float fuel;                    ///< 0 to 1
    float oilPressure;             ///< bar
    float oilTempC;                ///< degrees Celsius
    uint32_t dashLightsAvailable;  ///< kDashLightShift and others
    uint32_t dashLightsOn;         ///< those lit now
    float throttle;                ///< 0 to 1
    float brake;                   ///< 0 to 1
    float clutch;                  ///< 0 to 1
    char display1[16];             ///< text, zero-terminated
    char display2[16];             ///< text, zero-terminated
    int32_t id;                    ///< optional id, 0
};

inline constexpr std::size_t kOutGaugePacketSize = 96;
static_assert(sizeof(OutGaugeLayout) == kOutGaugePacketSize);
static_assert(offsetof(OutGaugeLayout, speedMs) == 12);
static_assert(offsetof(OutGaugeLayout, dashLightsAvailable) == 40);
static_assert(offsetof(OutGaugeLayout, display1) == 60);
static_assert(offsetof(OutGaugeLayout, id) == 92);

/// Speeds are meant to be shown in km/h.
inline constexpr uint16_t kOutGaugeFlagKmh = 1u << 14;
/// The shift light, among the dash lights.
inline constexpr uint32_t kDashLightShift = 1u << 0;

using OutGaugePacket = std::array<uint8_t, kOutGaugePacketSize>;

/// The packet's field values, before they are laid out in bytes.
struct OutGaugeFields {
    uint32_t timeMs = 0;
    std::array<char, 4> car{};
    uint16_t flags = 0;
    uint8_t gear = 0;
    uint8_t playerId = 0;
    float speedMs = 0.0f;
    float rpm = 0.0f;
    float turbo = 0.0f;
    float engineTempC = 0.0f;
    float fuel = 0.0f;
    float oilPressure = 0.0f;
    float oilTempC = 0.0f;
    uint32_t dashLightsAvailable = 0;
    uint32_t dashLightsOn = 0;
    float throttle = 0.0f;
    float brake = 0.0f;
    float clutch = 0.0f;
    /// Up to 15 characters each are sent; the rest of the 16 bytes is zero.
    std::string display1;
    std::string display2;
    int32_t id = 0;
};

/// The bytes of a packet holding `fields`.
OutGaugePacket encodeOutGauge(const OutGaugeFields& fields);

/// What Zendrov sends for one step: car "ZDRV", km/h; the gear shifted by one (Zendrov has no
/// reverse); the road speed in m/s; the nitro as boost while it fires; the nitro reserve as fuel;
/// the shift light while the engine speed is in the limiter band; the throttle and brake positions
/// the step used; display 1 the gear as the dashboard shows it.
OutGaugeFields outGaugeFieldsFor(const StepSample& sample);

/// Boost shown while the nitro fires, in bar per unit of nitro strength: the default strength
/// of 10 reads as 1 bar.
inline constexpr double kNitroBoostBarPerStrength = 0.1;

}  // namespace zendrov
