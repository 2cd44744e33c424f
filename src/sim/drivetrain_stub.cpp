// Placeholder bodies so the program links until the drivetrain step is in place.
#include "sim/drivetrain.h"

namespace zendrov {

void selectActiveRatio(VehicleState&, const DriveSettings&) {}
void updateRoadSpeed(VehicleState&, const DriveSettings&) {}
void applyControls(VehicleState&, const DriveSettings&, KeyboardInput&, RandomSource&,
                   AudioCueSink&) {}
void applyStallRule(VehicleState&) {}
int32_t revMatchedRpm(int32_t rpm, float, float) {
    return rpm;
}

}  // namespace zendrov
