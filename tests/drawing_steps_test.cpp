/*
 * Tests how drawing steps are recorded and how two records decide what a frame must draw again.
 * Small builders make clear, box and text steps with known reaches, and `recordOf` turns them into
 * records. Table tests feed those records to `changedRegion` and `planRedraw` and check the
 * expected regions and redraw flags. `reachOnSurface` clipping and text-step reaches are then
 * checked against real drawing. The fixtures draw whole dashboard frames in main-loop order and
 * check that no changed pixel falls outside the region the records give, and that frames drawn
 * over a reused buffer match frames drawn on a fresh surface.
 */
#include "dashboard/drawing_steps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "dashboard/dashboard.h"
#include "dashboard/drawing_primitives.h"
#include "dashboard/frame_drawing.h"
#include "dashboard_test_support.h"

namespace zendrov {
namespace {

using dashboard_testing::stateWith;

// Every expected region below is clipped to this rectangle, and a clear step reaches all of it.
const QRect kSurface(0, 0, kSurfaceWidth, kSurfaceHeight);

DrawStep clearStep() {
    // Because a clear reaches the whole surface, a clear with another colour makes the whole
    // surface count as changed.
    return {.kind = StepKind::clear, .inputs = {0x3C3C3C}, .reach = kSurface};
}

DrawStep boxStep(int x, int y, int w, int h) {
    // A box reaches exactly its own rectangle, so the tables can write an expected region as that
    // rectangle.
    return {.kind = StepKind::box, .inputs = {x, y, w, h, 0x545454}, .reach = QRect(x, y, w, h)};
}

// The reach is a fixed 60 by 15 at the given x and y 150, whatever the text, so two texts at one x
// change the same rectangle.
DrawStep textStep(const char* text, int x) {
    return {.kind = StepKind::text,
            .inputs = {x, 150, 0x0000FF},
            .text = QString::fromLatin1(text),
            .font = surfaceDefaultFont(),
            .reach = QRect(x, 150, 60, 15)};
}

// Requires a non-empty list, since `front()` is read unconditionally. The first step goes through
// `restart` and the rest through `add`, so each record built here starts with that first step.
DrawingSteps recordOf(const std::vector<DrawStep>& steps) {
    DrawingSteps record;
    record.restart(steps.front());
    for (std::size_t i = 1; i < steps.size(); ++i) {
        record.add(steps[i]);
    }
    return record;
}

// --- Comparing two records -------------------------------------------------------------------

struct RecordCase {
    const char* name;
    // Record of the frame already on screen.
    std::vector<DrawStep> shown;
    // Record of the frame drawn next; `changed` is the region expected between the two.
    std::vector<DrawStep> next;
    QRegion changed;
    // Prints only the name, so a failure message does not try to print the step vectors.
    friend void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }
};

class Records : public testing::TestWithParam<RecordCase> {};

TEST_P(Records, DifferWhereTheStepsThatDifferReach) {
    const RecordCase& c = GetParam();
    EXPECT_EQ(changedRegion(recordOf(c.shown), recordOf(c.next), kSurface), c.changed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Records,
    testing::Values(RecordCase{"TheSameStepsChangeNothing",
                               {clearStep(), boxStep(10, 10, 5, 5), textStep("1000 U/min", 80)},
                               {clearStep(), boxStep(10, 10, 5, 5), textStep("1000 U/min", 80)},
                               QRegion()},
                    RecordCase{"AnotherTextChangesWhereEitherTextReaches",
                               {clearStep(), textStep("1000 U/min", 80)},
                               {clearStep(), textStep("990 U/min", 90)},
                               QRegion(80, 150, 60, 15) + QRegion(90, 150, 60, 15)},
                    RecordCase{"AMovedBoxChangesBothPlaces",
                               {clearStep(), boxStep(10, 10, 5, 5), boxStep(100, 10, 5, 5)},
                               {clearStep(), boxStep(20, 10, 5, 5), boxStep(100, 10, 5, 5)},
                               QRegion(10, 10, 5, 5) + QRegion(20, 10, 5, 5)},
                    RecordCase{"AStepMoreChangesWhereItReaches",
                               {clearStep(), boxStep(10, 10, 5, 5)},
                               {clearStep(), boxStep(10, 10, 5, 5), boxStep(40, 40, 3, 3)},
                               QRegion(40, 40, 3, 3)},
                    RecordCase{"AStepLessChangesWhereItReached",
                               {clearStep(), boxStep(10, 10, 5, 5), boxStep(40, 40, 3, 3)},
                               {clearStep(), boxStep(10, 10, 5, 5)},
                               QRegion(40, 40, 3, 3)},
                    RecordCase{"AnotherClearColourChangesEverything",
                               {clearStep(), boxStep(10, 10, 5, 5)},
                               {{.kind = StepKind::clear, .inputs = {0}, .reach = kSurface},
                                boxStep(10, 10, 5, 5)},
                               QRegion(kSurface)},
                    RecordCase{"TheSameTextInAnotherFontChanges",
                               {clearStep(), textStep("N", 275)},
                               {clearStep(),
                                [] {
                                    // Same text, colour and place as the shown step; only the font
                                    // gains an underline, so a change of font alone must count as
                                    // a change.
                                    DrawStep step = textStep("N", 275);
                                    step.font.setUnderline(true);
                                    return step;
                                }()},
                               QRegion(275, 150, 60, 15)},
                    RecordCase{"AReachOffTheSurfaceIsLeftOut",
                               {clearStep(), boxStep(560, 215, 20, 20)},
                               {clearStep()},
                               QRegion(560, 215, 6, 5)}),
    [](const auto& info) { return std::string(info.param.name); });

// A record filled by `add` without a `restart` counts as unknown. Compared in either direction, it
// makes the whole surface count as changed.
TEST(Record, ThatDoesNotStartWithAClearChangesEverything) {
    DrawingSteps unknown;
    unknown.add(boxStep(10, 10, 5, 5));
    const DrawingSteps known = recordOf({clearStep(), boxStep(10, 10, 5, 5)});
    EXPECT_EQ(changedRegion(unknown, known, kSurface), QRegion(kSurface));
    EXPECT_EQ(changedRegion(known, unknown, kSurface), QRegion(kSurface));
}

// One clear plus `kMaxSteps` boxes is more than a record holds. Once over the limit, the record
// drops its steps and is marked incomplete until the next `restart` begins it again.
TEST(Record, StopsWhenFullAndStartsAgainWithTheNextClear) {
    DrawingSteps record = recordOf({clearStep()});
    for (std::size_t i = 0; i < DrawingSteps::kMaxSteps; ++i) {
        record.add(boxStep(1, 1, 1, 1));
    }
    EXPECT_FALSE(record.complete);
    EXPECT_TRUE(record.steps.empty());
    record.restart(clearStep());
    EXPECT_TRUE(record.complete);
    EXPECT_EQ(record.steps.size(), 1u);
}

// --- Planning what a frame draws again --------------------------------------------------------

struct PlanCase {
    const char* name;
    // Record of the frame the buffer still holds, which the plan draws over.
    std::vector<DrawStep> held;
    std::vector<DrawStep> next;
    // Region put back before steps are drawn again.
    QRegion restore;
    // One flag per step of `next` after its opening clear. Three steps give two flags.
    std::vector<bool> redraw;
    friend void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }
};

class Plans : public testing::TestWithParam<PlanCase> {};

TEST_P(Plans, PutBackAndDrawAgainWhatTheChangeMeetsAndNothingElse) {
    const PlanCase& c = GetParam();
    // Only the records and the surface differ between cases; the third argument stays at 1.
    const RedrawPlan plan = planRedraw(recordOf(c.held), recordOf(c.next), 1, kSurface);
    EXPECT_FALSE(plan.whole);
    EXPECT_EQ(plan.restore, c.restore);
    EXPECT_EQ(plan.redraw, c.redraw);
}

// At idle only the needle moves: the read-out frame it sweeps over is drawn again, and the text
// inside that frame as it lies over the frame, but not the box beside it.
INSTANTIATE_TEST_SUITE_P(
    Table, Plans,
    testing::Values(PlanCase{"TheSameFrameDrawsNothing",
                             {clearStep(), boxStep(10, 10, 5, 5), textStep("1000 U/min", 80)},
                             {clearStep(), boxStep(10, 10, 5, 5), textStep("1000 U/min", 80)},
                             QRegion(),
                             {false, false}},
                    PlanCase{"AChangedTextAloneIsDrawnAgain",
                             {clearStep(), boxStep(10, 10, 5, 5), textStep("1000 U/min", 80)},
                             {clearStep(), boxStep(10, 10, 5, 5), textStep("990 U/min", 80)},
                             QRegion(80, 150, 60, 15),
                             {false, true}},
                    PlanCase{"WhatLiesUnderAndOverAChangeIsDrawnAgainInTurn",
                             {clearStep(), boxStep(70, 140, 100, 30), textStep("1000 U/min", 80),
                              boxStep(0, 0, 30, 200), boxStep(135, 160, 50, 5),
                              boxStep(180, 100, 10, 100), boxStep(300, 10, 5, 5)},
                             {clearStep(), boxStep(70, 140, 100, 30), textStep("990 U/min", 80),
                              boxStep(0, 0, 30, 200), boxStep(135, 160, 50, 5),
                              boxStep(180, 100, 10, 100), boxStep(300, 10, 5, 5)},
                             QRegion(70, 140, 100, 30) + QRegion(135, 160, 50, 5) +
                                 QRegion(180, 100, 10, 100),
                             {true, true, false, true, true, false}},
                    PlanCase{"AStepLessIsPutBackWhereItReached",
                             {clearStep(), boxStep(10, 10, 5, 5), boxStep(40, 40, 3, 3)},
                             {clearStep(), boxStep(10, 10, 5, 5)},
                             QRegion(40, 40, 3, 3),
                             {false}},
                    PlanCase{"AStepMoreIsDrawn",
                             {clearStep(), boxStep(10, 10, 5, 5)},
                             {clearStep(), boxStep(10, 10, 5, 5), boxStep(12, 12, 3, 3)},
                             QRegion(10, 10, 5, 5),
                             {true, true}}),
    [](const auto& info) { return std::string(info.param.name); });

// If the clear colours differ, or either record is unknown, the plan is the whole frame. It
// restores the whole surface and flags every step after the first. An empty `next` gives no flags.
TEST(Plan, IsTheWholeFrameWhenTheBackgroundOrARecordDiffers) {
    const DrawingSteps frame = recordOf({clearStep(), boxStep(10, 10, 5, 5)});
    const DrawingSteps otherClear = recordOf(
        {{.kind = StepKind::clear, .inputs = {0}, .reach = kSurface}, boxStep(10, 10, 5, 5)});
    const DrawingSteps unknown;
    for (const auto& [held, next] : {std::pair{&frame, &otherClear}, std::pair{&otherClear, &frame},
                                     std::pair{&unknown, &frame}, std::pair{&frame, &unknown}}) {
        const RedrawPlan plan = planRedraw(*held, *next, 1, kSurface);
        EXPECT_TRUE(plan.whole);
        EXPECT_EQ(plan.restore, QRegion(kSurface));
        EXPECT_EQ(plan.redraw, std::vector<bool>(next->steps.empty() ? 0 : 1, true));
    }
}

// Case for clipping a box given as left, top, width and height onto the surface.
struct ReachCase {
    const char* name;
    // Sixty-four-bit inputs let the table pass boxes whose right or bottom edge lies far beyond
    // the range of int.
    int64_t left;
    int64_t top;
    int64_t width;
    int64_t height;
    QRect reach;
    friend void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.name; }
};

class Reach : public testing::TestWithParam<ReachCase> {};

TEST_P(Reach, IsWhatOfTheBoxLiesOnTheSurface) {
    const ReachCase& c = GetParam();
    EXPECT_EQ(reachOnSurface(c.left, c.top, c.width, c.height, kSurface), c.reach);
}

// The corner cases show the surface ends at x 566 and y 220: a box 10 wide from 560 keeps 6, and
// one 20 high from 210 keeps 10. A box off the surface or with no width reaches nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, Reach,
    testing::Values(ReachCase{"Inside", 10, 20, 30, 40, QRect(10, 20, 30, 40)},
                    ReachCase{"OverTheTopLeftCorner", -5, -6, 10, 10, QRect(0, 0, 5, 4)},
                    ReachCase{"OverTheBottomRightCorner", 560, 210, 10, 20, QRect(560, 210, 6, 10)},
                    ReachCase{"Outside", 600, 10, 5, 5, QRect()},
                    ReachCase{"NoWidth", 10, 10, 0, 5, QRect()},
                    ReachCase{"Huge", INT32_MIN, INT32_MIN, int64_t{1} << 40, int64_t{1} << 40,
                              kSurface}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Reach, OfFractionalAreaCoversEveryPixelItTouches) {
    EXPECT_EQ(reachOnSurface(QRectF(10.5, 20.25, 3.0, 1.5), kSurface), QRect(10, 20, 4, 2));
    EXPECT_EQ(reachOnSurface(QRectF(-1e12, -1e12, 2e12, 2e12), kSurface), kSurface);
    EXPECT_EQ(reachOnSurface(QRectF(0, 0, qInf(), 10), kSurface), QRect());
}

// --- What a step reaches ---------------------------------------------------------------------

struct InkCase {
    const char* name;
    const char* text;
    int pixelSize;
    // Applied to the font after its pixel size is set, to switch on underline, overline,
    // strike-out or italic.
    void (*style)(QFont&);
    // Point handed to `drawText` as its x and y.
    QPoint at;
    friend void PrintTo(const InkCase& c, std::ostream* os) { *os << c.name; }
};

class TextInk : public testing::TestWithParam<InkCase> {};

// A text step's reach is worked out from font measures, not from the pixels drawn: every pixel
// the text changes must lie in it all the same.
TEST_P(TextInk, LiesWithinTheStepsReach) {
    const InkCase& c = GetParam();
    DrawingSurface surface;
    ASSERT_TRUE(initDrawingSurface(surface));
    // The surface is cleared to one colour, so any pixel that differs afterwards is ink from the
    // text.
    clearSurface(surface, 0x102030);
    // Kept to prove that the text really changed the buffer.
    const QImage blank = surface.backBuffer.copy();
    QFont font = surfaceDefaultFont();
    font.setPixelSize(c.pixelSize);
    c.style(font);
    ASSERT_TRUE(beginShapes(surface));
    // Drawn between `beginShapes` and `endShapes`, so the text step is the last step recorded.
    drawText(surface, c.at.x(), c.at.y(), c.text, 0xFFFFFF, &font);
    endShapes(surface);
    const QRect reach = surface.steps.steps.back().reach;
    const QRect ink =
        dashboard_testing::boundsWhere(surface.backBuffer, [](QRgb p) { return p != 0xFF302010; });
    // An empty ink box would be contained in any reach and so prove nothing.
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(reach.contains(ink)) << "ink " << ink.x() << "," << ink.y() << " " << ink.width()
                                     << "x" << ink.height() << " reach " << reach.x() << ","
                                     << reach.y() << " " << reach.width() << "x" << reach.height();
    // Catches a draw that records a step but leaves the buffer as it was.
    EXPECT_NE(blank, surface.backBuffer);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextInk,
    testing::Values(
        InkCase{"ReadOut", "7700 U/min", 13, [](QFont&) {}, {82, 162}},
        InkCase{"Descenders", "gjpqy|()", 13, [](QFont&) {}, {100, 100}},
        InkCase{"UnderlinedGearNumber", "N", 47, [](QFont& f) { f.setUnderline(true); }, {275, 10}},
        InkCase{"UnderlinedWithDescenders",
                "gjy",
                30,
                [](QFont& f) { f.setUnderline(true); },
                {100, 60}},
        InkCase{"Overlined", "Gang:", 20, [](QFont& f) { f.setOverline(true); }, {270, 5}},
        InkCase{"StruckOut", "Nitro", 13, [](QFont& f) { f.setStrikeOut(true); }, {274, 195}},
        InkCase{"Italic", "fjW/", 40, [](QFont& f) { f.setItalic(true); }, {200, 80}},
        InkCase{"LargeAtTheEdge", "W", 90, [](QFont&) {}, {520, 150}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Records of real frames ------------------------------------------------------------------

// Two dashboard frames drawn one after the other, as the main loop draws them.
class FramePairs : public testing::Test {
  protected:
    // The surface is shared by both frames of a pair, so the second frame's record can be compared
    // with the first one's.
    void SetUp() override {
        ASSERT_TRUE(initDrawingSurface(surface_));
        loadGearFont(dashboard_, 96.0);
        loadDashboardImages(dashboard_, dashboard_testing::allPictures());
        keyGearDiagrams(dashboard_);
    }

    // Background, overlay and needles, in that order, as the main loop draws them.
    void drawFrame(const VehicleState& state) {
        drawBackground(surface_, dashboard_, state);
        drawOverlay(surface_, dashboard_, state);
        drawNeedles(surface_, dashboard_, state);
    }

    // Draws `before` then `after`; the region the records give, after checking that every pixel
    // that differs between the two frames lies in it.
    QRegion changedBetween(const VehicleState& before, const VehicleState& after) {
        drawFrame(before);
        const QImage first = surface_.backBuffer.copy();
        // Copied before the second frame overwrites `surface_.steps` with its own record.
        const DrawingSteps firstSteps = surface_.steps;
        drawFrame(after);
        const QRegion changed =
            changedRegion(firstSteps, surface_.steps, surface_.backBuffer.rect());
        // Counts pixels that changed but lie outside the region. A redraw limited to that region
        // would leave such pixels stale.
        int outside = 0;
        for (int y = 0; y < first.height(); ++y) {
            for (int x = 0; x < first.width(); ++x) {
                if (first.pixel(x, y) != surface_.backBuffer.pixel(x, y) &&
                    !changed.contains(QPoint(x, y))) {
                    ++outside;
                }
            }
        }
        EXPECT_EQ(outside, 0) << "pixels changed outside the region";
        return changed;
    }

    DrawingSurface surface_;
    Dashboard dashboard_;
};

TEST_F(FramePairs, AFrameLikeTheOneBeforeChangesNothing) {
    // Drawing the same state twice must give identical records, so nothing counts as changed.
    const VehicleState state = stateWith(3, 4200, 87.5f, 150);
    EXPECT_TRUE(changedBetween(state, state).isEmpty());
}

struct ChangeCase {
    const char* name;
    VehicleState before;
    VehicleState after;
    // Places that must stay out of the region: what the change cannot touch.
    std::vector<QPoint> untouched;
    friend void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }
};

class FrameChanges : public FramePairs, public testing::WithParamInterface<ChangeCase> {};

TEST_P(FrameChanges, CoverEveryChangedPixelAndLeaveTheRestAlone) {
    const ChangeCase& c = GetParam();
    const QRegion changed = changedBetween(c.before, c.after);
    // Every case changes something it draws, so an empty region would mean a change had been
    // missed.
    EXPECT_FALSE(changed.isEmpty());
    for (const QPoint& place : c.untouched) {
        EXPECT_FALSE(changed.contains(place)) << place.x() << "," << place.y();
    }
}

// The speedometer's hub and read-out, the gear number, the nitro gauge, the tachometer's hub.
const QPoint kSpeedHub = dashboard_testing::kSpeedometerHub;
// Fixed points in the speed read-out, the gear number and the nitro gauge that each case expects
// to stay out of the region when its part does not change.
const QPoint kSpeedReadout(440, 164);
const QPoint kGearNumber(285, 40);
const QPoint kNitroGauge(300, 200);
const QPoint kRpmHub = dashboard_testing::kTachometerHub;

INSTANTIATE_TEST_SUITE_P(
    Table, FrameChanges,
    testing::Values(ChangeCase{"IdlingRpm",
                               stateWith(0, 990, 0.0f, 300),
                               stateWith(0, 940, 0.0f, 300),
                               {kSpeedHub, kSpeedReadout, kGearNumber, kNitroGauge}},
                    ChangeCase{"Revving",
                               stateWith(2, 3000, 40.0f, 300),
                               stateWith(2, 6500, 40.0f, 300),
                               {kSpeedHub, kSpeedReadout, kGearNumber, kNitroGauge}},
                    ChangeCase{"Speeding",
                               stateWith(4, 3000, 80.0f, 300),
                               stateWith(4, 3000, 140.4f, 300),
                               {kRpmHub, kGearNumber, kNitroGauge}},
                    ChangeCase{"Shifting",
                               stateWith(1, 3000, 20.0f, 300),
                               stateWith(2, 3000, 20.0f, 300),
                               {kRpmHub, kSpeedHub, kNitroGauge}},
                    ChangeCase{"Boosting",
                               stateWith(5, 5000, 150.0f, 300),
                               stateWith(5, 5000, 150.0f, 120),
                               {kRpmHub, kSpeedHub, kGearNumber}},
                    ChangeCase{"NeedlesTurnedFarAround",
                               stateWith(6, -30000, -5.0f, 0),
                               stateWith(6, 90000, 400.0f, 301),
                               {kGearNumber}},
                    ChangeCase{"EverythingAtOnce",
                               stateWith(0, 1000, 0.0f, 300),
                               stateWith(6, 7400, 212.0f, 3),
                               {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FramePairs, AFrameWithoutItsOverlayChangesWhereTheOverlayWas) {
    const VehicleState state = stateWith(2, 3000, 40.0f, 200);
    drawFrame(state);
    // Record of the same state drawn with its overlay.
    const DrawingSteps full = surface_.steps;
    drawBackground(surface_, dashboard_, state);
    // The 2D drawing context cannot be had: the overlay draws nothing in this frame.
    surface_.shapes = std::make_unique<QPainter>();
    drawOverlay(surface_, dashboard_, state);
    // Reset so the needles draw as usual.
    surface_.shapes.reset();
    drawNeedles(surface_, dashboard_, state);
    // The overlay steps are missing from the second record, so the region must cover where they
    // reached, including the nitro gauge and the speed read-out.
    const QRegion changed = changedRegion(full, surface_.steps, surface_.backBuffer.rect());
    EXPECT_TRUE(changed.contains(kNitroGauge));
    EXPECT_TRUE(changed.contains(kSpeedReadout));
}

// --- Frames drawn over earlier frames --------------------------------------------------------

struct ReuseCase {
    const char* name;
    // Device ratio given to `useDeviceRatio` and to the fresh surface.
    double ratio;
    // Drawn as the main loop draws: each frame recorded whole, then drawn where it can differ.
    bool recorded;
    friend void PrintTo(const ReuseCase& c, std::ostream* os) { *os << c.name; }
};

class FramesOverEarlierFrames : public testing::TestWithParam<ReuseCase> {};

// The main loop draws each frame into a buffer that still holds the frame before last, while the
// window keeps the last one; a frame only redraws where the held frame can differ. Every frame
// must come out as it does on a fresh surface.
TEST_P(FramesOverEarlierFrames, ComeOutAsOnAFreshSurface) {
    const double ratio = GetParam().ratio;
    DrawingSurface surface;
    ASSERT_TRUE(initDrawingSurface(surface));
    Dashboard dashboard;
    loadGearFont(dashboard, 96.0);
    loadDashboardImages(dashboard);
    keyGearDiagrams(dashboard);
    useDeviceRatio(surface, dashboard, ratio);
    // Includes a repeated state (frames 4 and 5), readings far off the dials, and a return to the
    // first state at the end. Together these test no change, large changes and going back.
    const VehicleState frames[] = {
        stateWith(0, 990, 0.0f, 300),   stateWith(0, 960, 0.0f, 300),
        stateWith(0, 1010, 0.0f, 300),  stateWith(1, 3000, 20.0f, 300),
        stateWith(2, 6500, 40.0f, 250), stateWith(2, 6500, 40.0f, 250),
        stateWith(6, 90000, 400.0f, 3), stateWith(5, -30000, -5.0f, 0),
        stateWith(3, 4200, 87.5f, 150), stateWith(0, 990, 0.0f, 300),
    };
    QImage shown;
    int number = 0;
    for (const VehicleState& state : frames) {
        if (GetParam().recorded) {
            // Starts recording of the frame only for the recorded cases.
            beginFrame(surface);
        }
        drawBackground(surface, dashboard, state);
        // Every fourth frame the 2D drawing context cannot be had.
        if (number % 4 == 3) {
            surface.shapes = std::make_unique<QPainter>();
        }
        drawOverlay(surface, dashboard, state);
        // Reset after the overlay so the needles draw normally.
        surface.shapes.reset();
        drawNeedles(surface, dashboard, state);
        finishFrame(surface);

        // Reference frame on a new surface with the same ratio, drawing only the parts the reused
        // surface drew.
        DrawingSurface fresh;
        ASSERT_TRUE(initDrawingSurface(fresh, ratio));
        drawBackground(fresh, dashboard, state);
        // The reference skips the overlay on the same frames, so both surfaces are asked to draw
        // the same thing.
        if (number % 4 != 3) {
            drawOverlay(fresh, dashboard, state);
        }
        drawNeedles(fresh, dashboard, state);
        // Compares pixel for pixel. Any spot that was not redrawn where the held frame differed
        // shows up here.
        EXPECT_EQ(surface.backBuffer, fresh.backBuffer) << "frame " << number;
        shown = surface.backBuffer;  // as the window keeps it
        ++number;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FramesOverEarlierFrames,
                         testing::Values(ReuseCase{"Ratio100", 1.0, false},
                                         ReuseCase{"Ratio150", 1.5, false},
                                         ReuseCase{"Ratio200", 2.0, false},
                                         ReuseCase{"RecordedRatio100", 1.0, true},
                                         ReuseCase{"RecordedRatio150", 1.5, true},
                                         ReuseCase{"RecordedRatio200", 2.0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zendrov
