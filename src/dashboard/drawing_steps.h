#pragma once

// What the primitives have drawn into the back buffer since it was last cleared, one step per
// primitive call, so that presenting can tell where a frame differs from the one on screen
// without comparing their pixels. A frame is drawn from scratch after a clear, and the pixels a
// primitive leaves follow from its inputs and from the pixels beneath it alone. So wherever every
// step that can reach a pixel is the same in two frames, that pixel is the same in both.

#include <QFont>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zendrov {

enum class StepKind : uint8_t {
    clear,
    picture,
    keyedPicture,
    roundBox,
    box,
    circle,
    text,
    needle,
};

struct DrawStep {
    StepKind kind = StepKind::clear;
    /// Every number the step's pixels depend on: position, size, radii, colour, the picture's
    /// identity and key, the needle's angle. Unused places stay 0.
    std::array<int64_t, 8> inputs{};
    /// Texts only: the text and the font it was drawn in.
    QString text{};
    QFont font{};
    /// The surface pixels the step may have changed; empty when it can have changed none.
    QRect reach{};

    /// Same kind and inputs: the step draws the same pixels over the same pixels.
    bool drawsLike(const DrawStep& other) const;
};

struct DrawingSteps {
    /// Past this many steps without a clear the record stops, as a frame never has so many.
    static constexpr std::size_t kMaxSteps = 256;

    std::vector<DrawStep> steps;
    /// True when the record starts with a clear of the whole surface and has missed no step;
    /// only then does it tell everything the back buffer holds.
    bool complete = false;

    /// Starts a new record with the clear `step`.
    void restart(DrawStep step);
    /// Adds `step`; the record becomes incomplete when it is full.
    void add(DrawStep step);
    /// The back buffer changed in a way no step tells: the record is incomplete until the next
    /// clear.
    void forget();
};

/// The part of `surfaceRect` that a box of any size at any place covers; empty when none.
QRect reachOnSurface(int64_t left, int64_t top, int64_t width, int64_t height,
                     const QRect& surfaceRect);

/// The surface pixels that an area given in fractions of pixels touches; empty when none.
QRect reachOnSurface(const QRectF& area, const QRect& surfaceRect);

/// The part of a surface of `surfaceRect` in which a frame drawn by `next` can differ from one
/// drawn by `shown`: where the steps that differ, taken in order, reach in either frame. The whole
/// surface when either record is incomplete.
QRegion changedRegion(const DrawingSteps& shown, const DrawingSteps& next,
                      const QRect& surfaceRect);

/// How a frame is brought into a buffer that holds an earlier one: where its background (the
/// clear and the pictures drawn with it) is put back, and which of its later steps are drawn
/// again, in order.
struct RedrawPlan {
    /// Everything: the whole background and every step.
    bool whole = true;
    QRegion restore;
    /// One for each step after the background.
    std::vector<bool> redraw;
};

/// The plan for drawing the frame that `next` records, whose first `backgroundSteps` steps are
/// its background, into a buffer that holds what `held` records. Where the two differ is put
/// back and drawn again; so is everything under and over a step drawn again, as a step is drawn
/// whole and its pixels follow from those beneath it. The whole frame when the backgrounds differ
/// or either record is incomplete.
RedrawPlan planRedraw(const DrawingSteps& held, const DrawingSteps& next,
                      std::size_t backgroundSteps, const QRect& surfaceRect);

}  // namespace zendrov
