/*
 * Gives the start-up functions and the three drawing stages bodies that do nothing: each returns
 * at once and leaves its arguments unchanged.
 */
#include "dashboard/dashboard.h"

namespace zendrov {

void loadGearFont(Dashboard&, double) {}
void loadDashboardImages(Dashboard&) {}
void keyGearDiagrams(Dashboard&) {}
void drawBackground(DrawingSurface&, const Dashboard&, const VehicleState&) {}
void drawOverlay(DrawingSurface&, const Dashboard&, const VehicleState&) {}
void drawNeedles(DrawingSurface&, Dashboard&, const VehicleState&) {}

}  // namespace zendrov
