/*
 * Checks the OutGauge packet in two parts. encodeOutGauge lays OutGaugeFields into a fixed byte
 * packet in little-endian order. outGaugeFieldsFor turns one StepSample into those fields as the
 * dashboard would show them. The byte test pins each field's offset. The step table covers gear
 * numbering, the km/h to m/s conversion, nitro shown as turbo and fuel, and the shift-light band.
 * The last tests cover extreme rev limits, a NaN speed and clamped pedals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "sim/simulation_constants.h"
#include "telemetry/outgauge_packet.h"

namespace zendrov {
namespace {

// --- The bytes ----------------------------------------------------------------------------------

TEST(OutGaugeEncoding, PutsEveryFieldAtItsOffsetLittleEndian) {
    // Every field gets a distinct non-default value, so a field written at the wrong offset shows
    // up in the comparison.
    OutGaugeFields fields;
    // Four different bytes make the byte order visible: the least significant byte comes first.
    fields.timeMs = 0x01020304;
    fields.car = {'Z', 'D', 'R', 'V'};
    fields.flags = kOutGaugeFlagKmh;
    fields.gear = 3;
    fields.playerId = 0x7F;
    fields.speedMs = 12.5f;
    fields.rpm = 3000.0f;
    fields.turbo = 1.0f;
    fields.engineTempC = 90.0f;
    fields.fuel = 0.5f;
    fields.oilPressure = 2.0f;
    fields.oilTempC = -1.0f;
    fields.dashLightsAvailable = 0x00000401;
    fields.dashLightsOn = kDashLightShift;
    fields.throttle = 1.0f;
    fields.brake = 0.25f;
    fields.clutch = 0.0f;
    // A one-character display shows that the rest of its 16 bytes are zero-filled.
    fields.display1 = "2";
    fields.display2 = "ABCDEFGHIJKLMNOPQRS";  // longer than fits: cut to 15 and a zero
    // A negative id is written as two's complement.
    fields.id = -2;

    const OutGaugePacket expected = {
        0x04, 0x03, 0x02, 0x01,  //  0 time
        'Z',  'D',  'R',  'V',   //  4 car
        0x00, 0x40,              //  8 flags: km/h
        0x03,                    // 10 gear
        0x7F,                    // 11 player
        0x00, 0x00, 0x48, 0x41,  // 12 speed 12.5
        0x00, 0x80, 0x3B, 0x45,  // 16 rpm 3000
        0x00, 0x00, 0x80, 0x3F,  // 20 turbo 1
        0x00, 0x00, 0xB4, 0x42,  // 24 engine temperature 90
        0x00, 0x00, 0x00, 0x3F,  // 28 fuel 0.5
        0x00, 0x00, 0x00, 0x40,  // 32 oil pressure 2
        0x00, 0x00, 0x80, 0xBF,  // 36 oil temperature -1
        0x01, 0x04, 0x00, 0x00,  // 40 lights available
        0x01, 0x00, 0x00, 0x00,  // 44 lights on
        0x00, 0x00, 0x80, 0x3F,  // 48 throttle 1
        0x00, 0x00, 0x80, 0x3E,  // 52 brake 0.25
        0x00, 0x00, 0x00, 0x00,  // 56 clutch 0
        '2',  0,    0,    0,    0,   0,   0,   0,   0,   0,   0,   0,   0,
        0,    0,    0,                                                        // 60 display 1
        'A',  'B',  'C',  'D',  'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M',  // 76 display 2
        'N',  'O',  0,                                                        //
        0xFE, 0xFF, 0xFF, 0xFF,                                               // 92 id -2
    };
    // The whole packet is compared at once, so stray bytes between fields would fail too.
    EXPECT_EQ(encodeOutGauge(fields), expected);
}

// --- What a step sends
// ----------------------------------------------------------------------------

struct StepCase {
    const char* name;
    int32_t rpm;
    float speedKmh;
    int8_t gear;
    int32_t nitroReserve;
    bool nitroFiring;
    bool throttle;
    bool brake;
    // What the packet says.
    uint8_t packetGear;
    // Expected as the step's km/h divided by 3.6.
    float speedMs;
    // Expected to be 1 while nitro fires at strength 10, and 0 otherwise.
    float turbo;
    // Expected as the nitro reserve over 300, capped at 1.
    float fuel;
    bool shiftLight;
    const char* display1;
};

std::ostream& operator<<(std::ostream& out, const StepCase& c) {
    return out << c.name;
}

class StepPacket : public testing::TestWithParam<StepCase> {};

// Besides the per-case values, every packet carries the same constant fields: time passed through,
// car "ZDRV", the km/h flag, only the shift light as available, an empty second display and id 0.
TEST_P(StepPacket, ShowsTheStepAsTheDashboardDoes) {
    const StepCase& c = GetParam();
    StepSample sample;
    sample.timeMs = 1234;
    sample.state.rpm = c.rpm;
    sample.state.speedKmh = c.speedKmh;
    sample.state.gear = c.gear;
    sample.state.nitroReserve = c.nitroReserve;
    // With a limit of 7500, the cases light the shift light from 7300 up to but not including
    // 7700, which is the limit minus 200 to the limit plus 200.
    sample.rpmLimit = 7500;
    sample.nitroStrength = 10;
    sample.nitroFiring = c.nitroFiring;
    sample.throttle = c.throttle;
    sample.brake = c.brake;

    const OutGaugeFields fields = outGaugeFieldsFor(sample);
    EXPECT_EQ(fields.timeMs, 1234u);
    EXPECT_EQ(std::string(fields.car.data(), 4), "ZDRV");
    EXPECT_EQ(fields.flags, kOutGaugeFlagKmh);
    EXPECT_EQ(fields.gear, c.packetGear);
    EXPECT_FLOAT_EQ(fields.speedMs, c.speedMs);
    EXPECT_EQ(fields.rpm, static_cast<float>(c.rpm));
    EXPECT_FLOAT_EQ(fields.turbo, c.turbo);
    EXPECT_FLOAT_EQ(fields.fuel, c.fuel);
    EXPECT_EQ(fields.dashLightsAvailable, kDashLightShift);
    EXPECT_EQ(fields.dashLightsOn, c.shiftLight ? kDashLightShift : 0u);
    EXPECT_EQ(fields.throttle, c.throttle ? 1.0f : 0.0f);
    EXPECT_EQ(fields.brake, c.brake ? 1.0f : 0.0f);
    EXPECT_EQ(fields.display1, c.display1);
    EXPECT_EQ(fields.display2, "");
    EXPECT_EQ(fields.id, 0);
}

// The packet gear is the step's gear plus one, so neutral 0 becomes 1 and sixth gear becomes 7.
// The first display shows "N" in neutral and the gear digit otherwise. Fuel is the reserve over
// 300, capped at 1: 150 gives 0.5, 200 gives 0.667, 301 gives 1 and 0 gives 0. A negative speed
// stays negative after conversion.
INSTANTIATE_TEST_SUITE_P(
    OutGauge, StepPacket,
    testing::Values(StepCase{"IdleInNeutralIsGearOneAndFullFuel", 1000, 0.0f, 0, 300, false, false,
                             false, 1, 0.0f, 0.0f, 1.0f, false, "N"},
                    StepCase{"AStalledEngineSendsZeroRpm", 0, 20.0f, 2, 150, false, false, false, 3,
                             20.0f / 3.6f, 0.0f, 0.5f, false, "2"},
                    StepCase{"ASpeedBelowZeroAfterACoastStaysNegative", 0, -0.5f, 1, 300, false,
                             false, true, 2, -0.5f / 3.6f, 0.0f, 1.0f, false, "1"},
                    StepCase{"SixthGearIsSeven", 4000, 160.0f, 6, 300, false, true, false, 7,
                             160.0f / 3.6f, 0.0f, 1.0f, false, "6"},
                    StepCase{"AnEmptyNitroIsAnEmptyTank", 3000, 50.0f, 3, 0, false, false, false, 4,
                             50.0f / 3.6f, 0.0f, 0.0f, false, "3"},
                    StepCase{"AReserveOf301ReadsFull", 1000, 0.0f, 0, 301, false, false, false, 1,
                             0.0f, 0.0f, 1.0f, false, "N"},
                    StepCase{"FiringNitroIsOneBarAtTheDefaultStrength", 5000, 80.0f, 4, 200, true,
                             true, false, 5, 80.0f / 3.6f, 1.0f, 200.0f / 300.0f, false, "4"},
                    StepCase{"TheShiftLightComesOnAtTheBandsLowerEdge", 7300, 0.0f, 0, 300, false,
                             true, false, 1, 0.0f, 0.0f, 1.0f, true, "N"},
                    StepCase{"TheShiftLightIsOnJustBelowTheUpperEdge", 7699, 0.0f, 0, 300, false,
                             true, false, 1, 0.0f, 0.0f, 1.0f, true, "N"},
                    StepCase{"BelowTheBandTheShiftLightIsOff", 7299, 0.0f, 0, 300, false, true,
                             false, 1, 0.0f, 0.0f, 1.0f, false, "N"},
                    StepCase{"AtTheUpperEdgeTheShiftLightIsOff", 7700, 0.0f, 0, 300, false, true,
                             false, 1, 0.0f, 0.0f, 1.0f, false, "N"}),
    [](const testing::TestParamInfo<StepCase>& info) { return info.param.name; });

// At the extremes of int32, the band edges around the limit must be worked out without overflow.
// An INT_MIN rpm is below a band around INT_MAX, but inside a band around INT_MIN.
TEST(OutGaugeStep, AnAbsurdRevLimitNeitherOverflowsNorLightsTheShiftLight) {
    StepSample sample;
    sample.state.rpm = -2147483647 - 1;
    sample.rpmLimit = 2147483647;
    EXPECT_EQ(outGaugeFieldsFor(sample).dashLightsOn, 0u);
    sample.rpmLimit = -2147483647 - 1;
    EXPECT_EQ(outGaugeFieldsFor(sample).dashLightsOn, kDashLightShift);
}

// NaN survives the division by 3.6, so no check or clamp sits in the speed's path.
TEST(OutGaugeStep, ASpeedThatIsNotANumberIsSentAsIs) {
    StepSample sample;
    sample.state.speedKmh = std::nanf("");
    EXPECT_TRUE(std::isnan(outGaugeFieldsFor(sample).speedMs));
}

// Pedal positions between 0 and 1 pass through unchanged. A NaN throttle becomes 0 and a brake of
// 2 becomes 1.
TEST(OutGaugeFields, CarryThePedalPositionsTheStepUsed) {
    StepSample sample;
    sample.throttle = 0.37f;
    sample.brake = 0.05f;
    const OutGaugeFields fields = outGaugeFieldsFor(sample);
    EXPECT_EQ(fields.throttle, 0.37f);
    EXPECT_EQ(fields.brake, 0.05f);
    sample.throttle = std::numeric_limits<float>::quiet_NaN();
    sample.brake = 2.0f;
    EXPECT_EQ(outGaugeFieldsFor(sample).throttle, 0.0f);
    EXPECT_EQ(outGaugeFieldsFor(sample).brake, 1.0f);
}

}  // namespace
}  // namespace zendrov
