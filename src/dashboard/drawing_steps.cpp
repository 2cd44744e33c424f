/*
 * Keeps a per-frame list of drawing steps and compares two such lists to find where their frames'
 * pixels can differ. restart begins a record with a clear, add appends until the cap and forget
 * marks it incomplete. reachOnSurface clips a step's box to the surface. changedRegion and
 * planRedraw then compare records step by step at the same index and turn the differing steps'
 * reaches into regions.
 */
#include "dashboard/drawing_steps.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "sim/number_conversion.h"

namespace zendrov {

bool DrawStep::drawsLike(const DrawStep& other) const {
    // reach is left out of the comparison: only what the step draws counts.
    return kind == other.kind && inputs == other.inputs && text == other.text && font == other.font;
}

void DrawingSteps::restart(DrawStep step) {
    steps.clear();
    steps.push_back(std::move(step));
    complete = true;
}

void DrawingSteps::add(DrawStep step) {
    // Once incomplete, steps are dropped until the next restart, so the list never holds a partial
    // frame.
    if (!complete) {
        return;
    }
    // The step past kMaxSteps empties the record rather than keeping a truncated one.
    if (steps.size() >= kMaxSteps) {
        forget();
        return;
    }
    steps.push_back(std::move(step));
}

void DrawingSteps::forget() {
    steps.clear();
    complete = false;
}

QRect reachOnSurface(int64_t left, int64_t top, int64_t width, int64_t height,
                     const QRect& surfaceRect) {
    // The clamps make [x0, x1) a half-open range inside the surface; left -10, width 30 on a
    // 566-wide surface gives x0 = 0, x1 = 20, a 20-wide rect.
    if (width <= 0 || height <= 0) {
        return {};
    }
    // Clamped before narrowing, so that no size or place overflows an int.
    const int64_t x0 = std::clamp<int64_t>(left, surfaceRect.left(), surfaceRect.right() + 1);
    const int64_t y0 = std::clamp<int64_t>(top, surfaceRect.top(), surfaceRect.bottom() + 1);
    const int64_t x1 =
        std::clamp<int64_t>(left + width, surfaceRect.left(), surfaceRect.right() + 1);
    const int64_t y1 =
        std::clamp<int64_t>(top + height, surfaceRect.top(), surfaceRect.bottom() + 1);
    if (x1 <= x0 || y1 <= y0) {
        return {};
    }
    return QRect(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                 static_cast<int>(y1 - y0));
}

QRect reachOnSurface(const QRectF& area, const QRect& surfaceRect) {
    // An area with a NaN or infinite edge touches nothing.
    if (!std::isfinite(area.left()) || !std::isfinite(area.top()) || !std::isfinite(area.right()) ||
        !std::isfinite(area.bottom())) {
        return {};
    }
    // Clamped to the surface while still fractional, so that the whole numbers are small.
    const auto clamped = [](double value, int low, int high) {
        return roundToInt32(std::clamp(value, static_cast<double>(low), static_cast<double>(high)));
    };
    // Left and top are floored and right and bottom ceiled, so every partly touched pixel counts:
    // 1.5 to 3.2 covers columns 1 to 3.
    const int left = clamped(std::floor(area.left()), surfaceRect.left(), surfaceRect.right() + 1);
    const int top = clamped(std::floor(area.top()), surfaceRect.top(), surfaceRect.bottom() + 1);
    const int right = clamped(std::ceil(area.right()), surfaceRect.left(), surfaceRect.right() + 1);
    const int bottom =
        clamped(std::ceil(area.bottom()), surfaceRect.top(), surfaceRect.bottom() + 1);
    return reachOnSurface(left, top, right - left, bottom - top, surfaceRect);
}

QRegion changedRegion(const DrawingSteps& shown, const DrawingSteps& next,
                      const QRect& surfaceRect) {
    // Without a full record either way, nothing can be ruled out.
    if (!shown.complete || !next.complete) {
        return QRegion(surfaceRect);
    }
    QRegion changed;
    // Steps are matched by index, so one step inserted early misaligns all later ones and each
    // mismatched pair adds both reaches.
    const std::size_t count = std::max(shown.steps.size(), next.steps.size());
    for (std::size_t i = 0; i < count; ++i) {
        const DrawStep* before = i < shown.steps.size() ? &shown.steps[i] : nullptr;
        const DrawStep* after = i < next.steps.size() ? &next.steps[i] : nullptr;
        if (before != nullptr && after != nullptr && before->drawsLike(*after)) {
            continue;
        }
        if (before != nullptr) {
            changed += before->reach;
        }
        if (after != nullptr) {
            changed += after->reach;
        }
    }
    return changed & surfaceRect;
}

RedrawPlan planRedraw(const DrawingSteps& held, const DrawingSteps& next,
                      std::size_t backgroundSteps, const QRect& surfaceRect) {
    const std::vector<DrawStep>& before = held.steps;
    const std::vector<DrawStep>& after = next.steps;
    // later counts the steps after the background; 0 when the record is shorter than the
    // background.
    const std::size_t later = after.size() > backgroundSteps ? after.size() - backgroundSteps : 0;
    RedrawPlan plan{
        .whole = true, .restore = QRegion(surfaceRect), .redraw = std::vector(later, true)};
    // Starts from the whole-frame plan and returns it unchanged when either record is incomplete
    // or too short, or when a background step differs.
    if (!held.complete || !next.complete || before.size() < backgroundSteps ||
        after.size() < backgroundSteps) {
        return plan;
    }
    for (std::size_t i = 0; i < backgroundSteps; ++i) {
        if (!before[i].drawsLike(after[i])) {
            return plan;
        }
    }
    plan.whole = false;
    plan.redraw.assign(later, false);
    QRegion area;
    const std::size_t count = std::max(before.size(), after.size());
    for (std::size_t i = backgroundSteps; i < count; ++i) {
        const bool inBefore = i < before.size();
        const bool inAfter = i < after.size();
        if (inBefore && inAfter && before[i].drawsLike(after[i])) {
            continue;
        }
        if (inBefore) {
            area += before[i].reach;
        }
        if (inAfter) {
            area += after[i].reach;
            // Only next's steps are drawn again; a step present only in held has its area restored
            // and is not redrawn.
            plan.redraw[i - backgroundSteps] = true;
        }
    }
    // Grows until no step that is kept meets the area; each round takes in at least one more
    // step, so it ends.
    for (bool grew = !area.isEmpty(); grew;) {
        grew = false;
        // Restoring the area overwrites any kept step that meets it, so such a step is redrawn and
        // its reach joins the area, which can pull in further steps.
        for (std::size_t k = 0; k < later; ++k) {
            const QRect& reach = after[backgroundSteps + k].reach;
            if (!plan.redraw[k] && !reach.isEmpty() && area.intersects(reach)) {
                plan.redraw[k] = true;
                area += reach;
                grew = true;
            }
        }
    }
    plan.restore = area & surfaceRect;
    return plan;
}

}  // namespace zendrov
