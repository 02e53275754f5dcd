#pragma once
#include <algorithm>
#include <cmath>

/** Distance from point p to the segment a–b in the plane (to a itself when the segment has no
    length): the test curve thinning uses to decide which points carry the shape. */
inline double distanceToSegment (double px, double py, double ax, double ay, double bx, double by) noexcept
{
    const double dx = bx - ax, dy = by - ay;
    const double lengthSquared = dx * dx + dy * dy;
    if (lengthSquared < 1.0e-12)
        return std::hypot (px - ax, py - ay);
    const double u = std::clamp (((px - ax) * dx + (py - ay) * dy) / lengthSquared, 0.0, 1.0);
    return std::hypot (px - (ax + u * dx), py - (ay + u * dy));
}
