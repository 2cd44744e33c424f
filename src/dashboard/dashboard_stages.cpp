// The three drawing stages of a frame, in the order the frame runs them. Every place, size and
// colour of the dashboard is named here, next to the stage that uses it.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <utility>

#include "dashboard/dashboard.h"
#include "dashboard/dashboard_values.h"
#include "dashboard/drawing_primitives.h"

namespace zendrov {
namespace {

struct Point {
    int x;
    int y;
};

struct Box {
    int x;
    int y;
    int w;
    int h;
};

struct RoundBox {
    int x;
    int y;
    int w;
    int h;
    int rx;
    int ry;
};

// --- drawBackground -------------------------------------------------------------------------

constexpr Colour kBackgroundColour = 0x3C3C3C;
constexpr Point kTachometerDialAt{0, 0};
constexpr Point kSpeedometerDialAt{338, 0};
constexpr Point kGearDiagramAt{236, 70};
constexpr int kTopGear = 6;

// --- drawOverlay ----------------------------------------------------------------------------

constexpr Colour kReadoutFrameColour = 0x545454;
constexpr Colour kNitroFrameColour = 0x565656;
constexpr Colour kNitroBarColour = 0x0000EC;
constexpr Colour kNitroCaptionColour = 0x00E6FF;
constexpr Colour kReadoutColour = 0x0000FF;
constexpr Colour kGearColour = 0xEB0301;

// Under the tachometer hub.
constexpr RoundBox kRpmReadoutFrame{80, 160, 80, 20, 5, 5};
// Under the speedometer hub.
constexpr RoundBox kSpeedReadoutFrame{420, 154, 70, 20, 5, 5};
constexpr RoundBox kNitroFrame{242, 190, 80, 25, 5, 5};
// The small icon just right of the nitro frame: a box, a disc on it and a stem below.
constexpr Box kNitroIconBox{322, 200, 5, 5};
constexpr Point kNitroIconDiscCentre{328, 196};
constexpr int kNitroIconDiscRadius = 5;
constexpr Box kNitroIconStem{326, 202, 4, 9};
// Anchored at its left end, one free pixel inside the frame on every side; the width follows
// the reserve.
constexpr RoundBox kNitroBar{244, 192, 0, 21, 4, 4};

constexpr const char* kNitroCaption = "Nitro";
constexpr Point kNitroCaptionAt{274, 195};
constexpr Point kSpeedReadoutAt{425, 156};
constexpr Point kRpmReadoutAt{82, 162};
constexpr const char* kGearCaption = "Gang:";
constexpr Point kGearCaptionAt{270, 5};
// Under the caption.
constexpr Point kGearNumberAt{275, 10};

// --- drawNeedles ----------------------------------------------------------------------------

// Each needle's pivot, the centre of its quad, lies on its dial's hub centre.
constexpr Point kSpeedNeedleAt{342, 4};
constexpr Point kRpmNeedleAt{42, 40};

void drawOutline(DrawingSurface& surface, const RoundBox& box, Colour colour) {
    drawRoundBox(surface, box.x, box.y, box.w, box.h, box.rx, box.ry, colour, false);
}

void drawFilledBox(DrawingSurface& surface, const Box& box, Colour colour) {
    drawBox(surface, box.x, box.y, box.w, box.h, colour);
}

const SurfaceImage* gearDiagramFor(const Dashboard& dashboard, int gear) {
    if (gear == 0) {
        return dashboard.images[GearDiagramNeutral].get();
    }
    if (gear >= 1 && gear <= kTopGear) {
        return dashboard.images[GearDiagram1 + gear - 1].get();
    }
    return nullptr;
}

void drawLabel(DrawingSurface& surface, Point at, const std::string& text, Colour colour,
               const QFont* font = nullptr) {
    drawText(surface, at.x, at.y, text, colour, font);
}

}  // namespace

void drawBackground(DrawingSurface& surface, const Dashboard& dashboard,
                    const VehicleState& state) {
    // The clear, then both dials, each one that exists.
    std::array<PlacedPicture, 2> dials{};
    std::size_t dialCount = 0;
    for (const auto& [number, at] : {std::pair{TachometerDial, kTachometerDialAt},
                                     std::pair{SpeedometerDial, kSpeedometerDialAt}}) {
        if (dashboard.images[number]) {
            dials[dialCount++] = {dashboard.images[number].get(), at.x, at.y};
        }
    }
    clearWithPictures(surface, kBackgroundColour, std::span(dials.data(), dialCount));
    if (const SurfaceImage* diagram = gearDiagramFor(dashboard, state.gear)) {
        drawImageKeyed(surface, *diagram, kGearDiagramAt.x, kGearDiagramAt.y);
    }
}

void drawOverlay(DrawingSurface& surface, const Dashboard& dashboard, const VehicleState& state) {
    if (!beginShapes(surface)) {
        return;
    }
    drawOutline(surface, kRpmReadoutFrame, kReadoutFrameColour);
    drawOutline(surface, kSpeedReadoutFrame, kReadoutFrameColour);
    drawOutline(surface, kNitroFrame, kNitroFrameColour);
    drawFilledBox(surface, kNitroIconBox, kNitroFrameColour);
    drawCircle(surface, kNitroIconDiscCentre.x, kNitroIconDiscCentre.y, kNitroIconDiscRadius,
               kNitroFrameColour);
    drawFilledBox(surface, kNitroIconStem, kNitroFrameColour);
    drawRoundBox(surface, kNitroBar.x, kNitroBar.y, nitroBarWidth(state.nitroReserve), kNitroBar.h,
                 kNitroBar.rx, kNitroBar.ry, kNitroBarColour, true);
    drawLabel(surface, kNitroCaptionAt, kNitroCaption, kNitroCaptionColour);
    drawLabel(surface, kSpeedReadoutAt, speedReadoutText(state.speedKmh), kReadoutColour);
    drawLabel(surface, kRpmReadoutAt, rpmReadoutText(state.rpm), kReadoutColour);
    drawLabel(surface, kGearCaptionAt, kGearCaption, kGearColour);
    drawLabel(surface, kGearNumberAt, gearNumberText(state.gear), kGearColour,
              dashboard.gearFont ? &*dashboard.gearFont : nullptr);
    endShapes(surface);
}

void drawNeedles(DrawingSurface& surface, Dashboard& dashboard, const VehicleState& state) {
    if (dashboard.speedNeedle) {
        dashboard.speedNeedle->angle = speedNeedleAngle(state.speedKmh);
    }
    if (dashboard.rpmNeedle) {
        dashboard.rpmNeedle->angle = rpmNeedleAngle(state.rpm);
    }
    if (dashboard.speedNeedle) {
        drawNeedle(surface, *dashboard.speedNeedle, kSpeedNeedleAt.x, kSpeedNeedleAt.y);
    }
    if (dashboard.rpmNeedle) {
        drawNeedle(surface, *dashboard.rpmNeedle, kRpmNeedleAt.x, kRpmNeedleAt.y);
    }
}

}  // namespace zendrov
