#include "dashboard/frame_drawing.h"

#include <span>
#include <utility>
#include <vector>

#include "dashboard/drawing_primitives.h"
#include "dashboard/step_drawing.h"

namespace zendrov {
namespace {

// Does the kept drawings that `chosen` picks, in order, opening the 2D drawing context's painter
// for the shapes and texts and closing it for the others, which draw past it.
void drawKept(DrawingSurface& surface, std::vector<KeptDrawing>& drawings,
              const std::vector<bool>& chosen) {
    bool shapesFailed = false;
    for (std::size_t i = 0; i < drawings.size(); ++i) {
        KeptDrawing& drawing = drawings[i];
        if (!drawing.draw || (i < chosen.size() && !chosen[i])) {
            continue;
        }
        if (!drawing.throughShapes) {
            endShapes(surface);
            drawing.draw(surface);
            continue;
        }
        if (!surface.shapes && !openShapesPainter(surface)) {
            shapesFailed = true;
            continue;
        }
        drawing.draw(surface);
    }
    endShapes(surface);
    if (shapesFailed) {
        // The record tells of shapes that are not in the buffer.
        surface.steps.forget();
    }
}

}  // namespace

void recordAndDraw(DrawingSurface& surface, DrawStep step, bool throughShapes,
                   std::function<void(DrawingSurface&)> draw) {
    surface.steps.add(std::move(step));
    if (surface.frame.recording) {
        surface.frame.drawings.push_back({throughShapes, std::move(draw)});
    } else if (draw) {
        draw(surface);
    }
}

void beginFrame(DrawingSurface& surface) {
    finishFrame(surface);
    FrameInProgress& frame = surface.frame;
    frame.recording = true;
    frame.cleared = false;
    frame.shapesOpen = false;
    frame.clearPictures.clear();
    frame.drawings.clear();
}

void finishFrame(DrawingSurface& surface) {
    FrameInProgress& frame = surface.frame;
    if (!frame.recording) {
        return;
    }
    frame.recording = false;
    frame.shapesOpen = false;
    if (surface.backBuffer.isNull()) {
        frame.drawings.clear();
        return;
    }
    if (!frame.cleared) {
        // Drawn over whatever the buffer holds, as it would have been at once.
        drawKept(surface, frame.drawings, {});
        frame.drawings.clear();
        return;
    }
    const std::size_t backgroundSteps = 1 + frame.clearPictures.size();
    RedrawPlan plan =
        planRedraw(frame.held, surface.steps, backgroundSteps, surface.backBuffer.rect());
    if (plan.redraw.size() != frame.drawings.size()) {
        // The record lost track of the frame's steps: the frame is drawn whole.
        plan.whole = true;
        plan.restore = QRegion(surface.backBuffer.rect());
        plan.redraw.assign(frame.drawings.size(), true);
    }
    restoreBackground(surface, frame.clearColour, frame.clearPictures,
                      std::span(plan.restore.begin(), plan.restore.end()));
    drawKept(surface, frame.drawings, plan.redraw);
    // What the kept drawings hold (texts, needles' pictures) goes now, not with the next frame.
    frame.drawings.clear();
}

}  // namespace zendrov
