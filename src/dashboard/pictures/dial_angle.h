#pragma once

// Dial angles as the dashboard uses them: degrees clockwise on the screen from the direction
// pointing left from the centre, which is where the needle picture points at angle 0.

#include <QPointF>
#include <cmath>
#include <numbers>

namespace zendrov::pictures {

/// The point at `angleDegrees` and `radius` from `centre`, y pointing down.
inline QPointF pointOnDial(QPointF centre, double angleDegrees, double radius) {
    const double a = angleDegrees * std::numbers::pi / 180.0;
    return {centre.x() - radius * std::cos(a), centre.y() - radius * std::sin(a)};
}

}  // namespace zendrov::pictures
