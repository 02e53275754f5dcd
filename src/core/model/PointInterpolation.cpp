/*
 * Scans a time-ordered point list for the first neighbouring pair that brackets x and blends their
 * values.
 */
#include "core/model/PointInterpolation.h"

namespace vt
{
double interpolateLinearOr (std::span<const PitchPoint> points, double x, double fallback) noexcept
{
    if (points.empty())
        return fallback;
    if (x <= points.front().t)
        return points.front().value;
    if (x >= points.back().t)
        return points.back().value;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
    {
        const auto& a = points[i];
        const auto& b = points[i + 1];
        if (a.t <= x && x <= b.t)
        {
            const double dt = b.t - a.t;
            // The guard avoids dividing by a tiny gap; halfway between values 2 and 6 the result
            // is 2 + 4 * 0.5 = 4.
            return dt < 0.0001 ? a.value : a.value + (b.value - a.value) * (x - a.t) / dt;
        }
    }
    return fallback;
}
} // namespace vt
