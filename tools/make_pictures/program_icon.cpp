/*
 * Draws the program icon by painting a 32-unit dial on a canvas four times the requested size and
 * then smoothly scaling it down to that size. The dial face, the scale and then the needle are
 * painted in that order, each over the one before. Each step that changes the pen or brush does so
 * inside a SavedPainterState, so the next step starts from the painter's earlier state.
 */
#include "program_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <cmath>
#include <numbers>

#include "dial_angle.h"

namespace zendrov::pictures {
namespace {

// The drawing's own units: a 32-unit square.
constexpr int kDrawingSize = 32;
// Drawn four times larger and reduced, so that the small shapes get even, soft edges.
constexpr int kOversampling = 4;

const QColor kBezel(150, 150, 150);
const QColor kFace(28, 28, 30);
const QColor kMark(255, 255, 255);
const QColor kRedZone(230, 0, 3);
const QColor kNeedle(237, 28, 36);

// Icon coordinates: a 32-unit square, dial centred.
const QPointF kCentre(16.0, 16.0);
constexpr double kDialRadius = 15.0;

// Keeps one drawing step's pen and brush from leaking into the next.
class SavedPainterState {
  public:
    // Saves on construction and restores on destruction, pairing every save with one restore;
    // copying is deleted so no copy can restore a second time.
    explicit SavedPainterState(QPainter& painter) : painter_(painter) { painter_.save(); }
    ~SavedPainterState() { painter_.restore(); }
    SavedPainterState(const SavedPainterState&) = delete;
    SavedPainterState& operator=(const SavedPainterState&) = delete;

  private:
    QPainter& painter_;
};

void drawDialFace(QPainter& painter) {
    const SavedPainterState saved(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBezel);
    // The grey disc is covered by a dark disc 1.5 units smaller, leaving a 1.5-unit bezel ring.
    painter.drawEllipse(kCentre, kDialRadius, kDialRadius);
    painter.setBrush(kFace);
    painter.drawEllipse(kCentre, kDialRadius - 1.5, kDialRadius - 1.5);
}

void drawScale(QPainter& painter) {
    constexpr double kFirst = 330.0;  // 0 rpm, lower left
    constexpr double kStep = 36.0;
    constexpr int kMarks = 8;
    // The red zone begins halfway between marks 5 and 6: 330 + 5.5 × 36 = 528 degrees.
    constexpr double kRedFrom = kFirst + 5.5 * kStep;

    const SavedPainterState saved(painter);
    painter.setPen(QPen(kRedZone, 2.6, Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    const QRectF arc(kCentre.x() - 11.0, kCentre.y() - 11.0, 22.0, 22.0);
    // QPainterPath's arcs run anticlockwise from 3 o'clock; dial angles clockwise from 9 o'clock.
    const double qtStart = 180.0 - kRedFrom;
    // Runs to the last mark: 330 + 7 × 36 = 582, so span = 582 − 528 = 54 degrees, and qtStart =
    // 180 − 528 = −348; the negative sweep goes clockwise.
    const double span = (kFirst + (kMarks - 1) * kStep) - kRedFrom;
    QPainterPath redZone;
    redZone.arcMoveTo(arc, qtStart);
    redZone.arcTo(arc, qtStart, -span);
    painter.drawPath(redZone);

    for (int i = 0; i < kMarks; ++i) {
        const double angle = kFirst + i * kStep;
        // Only i = 0 and i = 7, the first and last marks, get the thicker pen.
        painter.setPen(QPen(kMark, i % 7 == 0 ? 1.6 : 1.3, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(pointOnDial(kCentre, angle, 8.8), pointOnDial(kCentre, angle, 13.2));
    }
}

void drawNeedle(QPainter& painter) {
    constexpr double kNeedleAngle = 140.0;
    const double a = kNeedleAngle * std::numbers::pi / 180.0;
    const QPointF along(-std::cos(a), -std::sin(a));
    const QPointF across(-along.y(), along.x());
    QPainterPath needle;
    needle.moveTo(kCentre + along * 12.5);
    needle.lineTo(kCentre + across * 1.6 - along * 2.5);
    needle.lineTo(kCentre - across * 1.6 - along * 2.5);
    needle.closeSubpath();
    // fillPath leaves the painter's pen and brush untouched, so only the hub below needs saving.
    painter.fillPath(needle, kNeedle);

    const SavedPainterState saved(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kMark);
    // The hub is drawn last, so it covers the needle's base.
    painter.drawEllipse(kCentre, 2.6, 2.6);
}

}  // namespace

QImage drawProgramIcon(int size) {
    QImage large(size * kOversampling, size * kOversampling, QImage::Format_ARGB32_Premultiplied);
    large.fill(Qt::transparent);
    {
        QPainter painter(&large);
        painter.setRenderHint(QPainter::Antialiasing);
        // For size 32 this gives 128 / 32 = 4; for size 16 it gives 2.
        const double scale = static_cast<double>(size * kOversampling) / kDrawingSize;
        painter.scale(scale, scale);
        drawDialFace(painter);
        drawScale(painter);
        drawNeedle(painter);
    }
    return large.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

}  // namespace zendrov::pictures
