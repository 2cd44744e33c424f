#include "dial_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "dial_angle.h"
#include "pixel_canvas.h"
#include "sim/number_conversion.h"

namespace zendrov::pictures {
namespace {

const QColor kInk(255, 255, 255);
const QColor kDialBlack(0, 0, 0);
const QColor kRedZone(230, 0, 3);

constexpr double kHubRadius = 14.0;
constexpr double kTickInnerRadius = 92.0;
constexpr double kThinTickInnerRadius = 97.0;
constexpr double kThickTickWidth = 4.0;
constexpr double kThinTickWidth = 1.5;

// Numbers are 14 pixels high and sit with their nearest edge this far from the centre, so wide
// numbers move inwards and every number keeps the same clearance from the marks.
constexpr double kLabelHeight = 14.0;
constexpr double kLabelOuterRadius = 88.0;
constexpr double kLabelMinRadius = 76.0;
constexpr double kLabelMaxRadius = 86.0;

struct Tick {
    double angle;   ///< degrees
    QString label;  ///< empty for a thin, unlabelled mark
};

struct DialLayout {
    QSize size;
    QPointF centre;
    QRectF v12Box;  ///< the ink of "V12" fills exactly this box; every badge stays in it
    double thickOuterRadius;
    double thinOuterRadius;
    std::vector<Tick> ticks;
};

QPolygonF radialBar(QPointF centre, double angleDegrees, double inner, double outer, double width) {
    const double a = angleDegrees * std::numbers::pi / 180.0;
    const QPointF along(-std::cos(a), -std::sin(a));
    const QPointF across(-along.y() * width / 2.0, along.x() * width / 2.0);
    const QPointF from = centre + along * inner;
    const QPointF to = centre + along * outer;
    return QPolygonF({from + across, to + across, to - across, from - across});
}

// The ring between two radii from one angle to another, as a polygon fine enough to look round.
QPolygonF ringSector(QPointF centre, double inner, double outer, double fromAngle, double toAngle) {
    constexpr double kStepDegrees = 0.25;
    const int steps = std::max(1, roundToInt32(std::ceil((toAngle - fromAngle) / kStepDegrees)));
    QPolygonF polygon;
    for (int i = 0; i <= steps; ++i) {
        polygon << pointOnDial(centre, fromAngle + (toAngle - fromAngle) * i / steps, outer);
    }
    for (int i = steps; i >= 0; --i) {
        polygon << pointOnDial(centre, fromAngle + (toAngle - fromAngle) * i / steps, inner);
    }
    return polygon;
}

// The height of the digits, so that every number is scaled alike whatever its digits.
double digitHeight(const OutlineFont& font) {
    return font.outline(QStringLiteral("1")).boundingRect().height();
}

// The nearest device pixel edge to a logical coordinate, in logical coordinates.
double snappedToDevice(double logical, double ratio) {
    return std::round(logical * ratio) / ratio;
}

void drawLabel(QPainter& painter, const OutlineFont& font, const DialLayout& dial, const Tick& tick,
               double ratio) {
    const double scale = kLabelHeight / digitHeight(font);
    QPainterPath text = font.outline(tick.label);
    text = QTransform::fromScale(scale, scale).map(text);
    const QRectF bounds = text.boundingRect();

    const double a = tick.angle * std::numbers::pi / 180.0;
    const double reach = bounds.width() / 2.0 * std::abs(std::cos(a)) +
                         bounds.height() / 2.0 * std::abs(std::sin(a));
    const double radius = std::clamp(kLabelOuterRadius - reach, kLabelMinRadius, kLabelMaxRadius);
    const QPointF middle = pointOnDial(dial.centre, tick.angle, radius);

    // Whole-pixel placement keeps the flat tops and feet of the digits crisp.
    const QPointF topLeft(snappedToDevice(middle.x() - bounds.width() / 2.0, ratio),
                          snappedToDevice(middle.y() - bounds.height() / 2.0, ratio));
    painter.fillPath(text.translated(topLeft - bounds.topLeft()), kInk);
}

void drawScale(QPainter& painter, const OutlineFont& font, const DialLayout& dial, double ratio) {
    for (const Tick& tick : dial.ticks) {
        const bool thick = !tick.label.isEmpty();
        QPainterPath bar;
        bar.addPolygon(thick ? radialBar(dial.centre, tick.angle, kTickInnerRadius,
                                         dial.thickOuterRadius, kThickTickWidth)
                             : radialBar(dial.centre, tick.angle, kThinTickInnerRadius,
                                         dial.thinOuterRadius, kThinTickWidth));
        bar.closeSubpath();
        painter.fillPath(bar, kInk);
        if (thick) {
            drawLabel(painter, font, dial, tick, ratio);
        }
    }
}

// A badge of three or four characters fills its box, as "V12" does: the narrow face is widened a
// little and then spaced out, since stretching it all the way would make the letters look
// squashed. One or two characters would be spaced far apart that way; they take the box's height
// at the same widening, centred, and no more than its width.
QPainterPath badgeOutline(const OutlineFont& font, const QRectF& box, const QString& text) {
    constexpr double kMaxStretch = 1.3;
    constexpr int kFewestSpacedCharacters = 3;
    const QRectF plain = font.outline(text).boundingRect();
    if (plain.isEmpty()) {
        return {};
    }
    if (text.size() >= kFewestSpacedCharacters) {
        const double wantedWidth = plain.height() * box.width() / box.height() / kMaxStretch;
        const double tracking = std::max(0.0, (wantedWidth - plain.width()) / (text.size() - 1));
        return fitToBox(font.outline(text, tracking), box);
    }
    const double width =
        std::min(box.width(), plain.width() * box.height() / plain.height() * kMaxStretch);
    const QRectF narrowed(box.center().x() - width / 2.0, box.top(), width, box.height());
    return fitToBox(font.outline(text), narrowed);
}

void drawHubAndBadge(QPainter& painter, const OutlineFont& font, const DialLayout& dial,
                     const QString& badge) {
    QPainterPath hub;
    hub.addEllipse(dial.centre, kHubRadius, kHubRadius);
    painter.fillPath(hub, kInk);
    painter.fillPath(badgeOutline(font, dial.v12Box, badge), kInk);
}

// A painter on `image` that takes logical coordinates and draws smoothly.
void beginDial(QPainter& painter, QImage& image, double ratio) {
    painter.begin(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (ratio != 1.0) {
        painter.scale(ratio, ratio);
    }
}

DialLayout speedometerLayout() {
    DialLayout dial{QSize(228, 226), QPointF(114, 114), QRectF(91, 67, 44, 15), 114.0, 114.0, {}};
    // The labelled marks, every 20 km/h from 20 to 300; past 360 degrees where the scale wraps.
    const double labelled[] = {323.5, 346.0, 368.0, 390.0, 413.0, 436.0, 459.5, 483.5,
                               507.0, 530.0, 553.0, 575.0, 598.0, 620.0, 643.0};
    dial.ticks.push_back({312.0, QString()});  // 10 km/h, where the needle rests
    for (size_t i = 0; i < std::size(labelled); ++i) {
        if (i > 0) {
            dial.ticks.push_back({(labelled[i - 1] + labelled[i]) / 2.0, QString()});
        }
        dial.ticks.push_back({labelled[i], QString::number(20 * (i + 1))});
    }
    return dial;
}

DialLayout tachometerLayout() {
    DialLayout dial{QSize(235, 228), QPointF(117, 115), QRectF(93, 68, 43, 14), 117.0, 115.0, {}};
    const double thousands[] = {329.5, 356.5, 391.5, 427.5, 463.5, 499.5, 535.0, 570.0};
    const double halves[] = {338.5, 374.0, 409.5, 444.5, 481.0, 517.5, 552.5};
    for (size_t i = 0; i < std::size(thousands); ++i) {
        dial.ticks.push_back({thousands[i], QString::number(i)});
        if (i < std::size(halves)) {
            dial.ticks.push_back({halves[i], QString()});
        }
    }
    return dial;
}

// The red zone from midway between 5500 and 6000 rpm to just before the 7000 mark, cut by thin
// black gaps beside the white marks that stand on it.
void drawRedZone(QPainter& painter, QPointF centre) {
    constexpr double kInner = 96.0;
    constexpr double kOuter = 117.0;
    struct Span {
        double from, to;
    };
    constexpr Span kSpans[] = {{166.5, 168.0}, {169.0, 172.9}, {177.1, 191.1}, {193.9, 207.0}};
    for (const Span& span : kSpans) {
        QPainterPath sector;
        sector.addPolygon(ringSector(centre, kInner, kOuter, span.from, span.to));
        sector.closeSubpath();
        painter.fillPath(sector, kRedZone);
    }
}

// A 3 x 4 pixel dot with softened corners beside the "20", where the needle rests.
void drawRestDot(PixelCanvas& canvas, QPointF centre) {
    constexpr double kAngle = 310.0;
    constexpr double kRadius = 73.0;
    const QPointF at = pointOnDial(centre, kAngle, kRadius);
    const int left = roundToInt32(at.x() - 1.5);
    const int top = roundToInt32(at.y() - 2.0);
    const QColor corner(150, 150, 150);
    for (int dy = 0; dy < 4; ++dy) {
        for (int dx = 0; dx < 3; ++dx) {
            const bool isCorner = (dx == 0 || dx == 2) && (dy == 0 || dy == 3);
            canvas.fillPixel(left + dx, top + dy, isCorner ? corner : kInk);
        }
    }
}

}  // namespace

QImage drawSpeedometerDial(const OutlineFont& font, double ratio, const QString& badge) {
    const DialLayout dial = speedometerLayout();
    PixelCanvas canvas(dial.size.width(), dial.size.height(), ratio, kDialBlack);
    {
        QPainter painter;
        beginDial(painter, canvas.image(), ratio);
        drawScale(painter, font, dial, ratio);
        drawHubAndBadge(painter, font, dial, badge);
    }
    drawRestDot(canvas, dial.centre);
    return canvas.image();
}

QImage drawTachometerDial(const OutlineFont& font, double ratio, const QString& badge) {
    const DialLayout dial = tachometerLayout();
    PixelCanvas canvas(dial.size.width(), dial.size.height(), ratio, kDialBlack);
    QPainter painter;
    beginDial(painter, canvas.image(), ratio);
    drawRedZone(painter, dial.centre);
    drawScale(painter, font, dial, ratio);
    drawHubAndBadge(painter, font, dial, badge);
    painter.end();
    return canvas.image();
}

}  // namespace zendrov::pictures
