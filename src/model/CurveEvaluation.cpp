#include "model/CurveEvaluation.h"
#include <algorithm>
#include <cmath>

namespace
{
constexpr double coincident = 0.0001;

/** Expression values stay inside 0..1; a NaN reads as the neutral 0.5. */
double clamp01 (double v) noexcept { return std::isnan (v) ? 0.5 : std::clamp (v, 0.0, 1.0); }

/** Bézier from (0, y0) over control points (c1, y1), (c2, y2) to (1, y3),
    evaluated where its x equals u (0..1); c1 and c2 lie inside 0..1 so x grows
    monotonically and Newton converges from s = u. */
double bezierAtX (double u, double c1, double c2, double y0, double y1, double y2, double y3) noexcept
{
    double s = u;
    for (int i = 0; i < 8; ++i)
    {
        const double is = 1.0 - s;
        const double x = 3.0 * is * is * s * c1 + 3.0 * is * s * s * c2 + s * s * s;
        const double f = x - u;
        if (std::abs (f) < 0.0001)
            break;
        const double dx = 3.0 * is * is * c1 + 6.0 * is * s * (c2 - c1) + 3.0 * s * s * (1.0 - c2);
        if (std::abs (dx) < 0.00001)
            break;
        s = std::clamp (s - f / dx, 0.0, 1.0);
    }
    const double is = 1.0 - s;
    return is * is * is * y0 + 3.0 * is * is * s * y1 + 3.0 * is * s * s * y2 + s * s * s * y3;
}

/** Index of the first point with t > x among points[0..n) (bisection). */
std::size_t upperBound (std::span<const PitchPoint> points, std::size_t n, double x) noexcept
{
    std::size_t lo = 0, hi = n;
    while (lo < hi)
    {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (points[mid].t > x)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}
} // namespace

double evaluateSegment (const PitchPoint& a, const PitchPoint& b, double x) noexcept
{
    const double dt = b.t - a.t;
    if (! (dt >= coincident))
        return a.value;
    const double u = (x - a.t) / dt;
    if (a.hox == 0.0 && a.hoy == 0.0 && b.hix == 0.0 && b.hiy == 0.0)
        return a.value + (b.value - a.value) * u;
    const double c1 = std::clamp (a.hox / dt, 0.0, 1.0);
    const double c2 = std::clamp (1.0 + b.hix / dt, 0.0, 1.0);
    return bezierAtX (u, std::isnan (c1) ? 0.0 : c1, std::isnan (c2) ? 1.0 : c2,
                      a.value, a.value + a.hoy, b.value + b.hiy, b.value);
}

double evaluatePitchCurve (std::span<const PitchPoint> points, double t) noexcept
{
    if (points.empty())
        return 0.0;
    std::size_t n = points.size();
    while (n > 1 && points[n - 1].org)
        --n;

    const PitchPoint& first = points[0];
    if (t <= first.t)
    {
        if (first.t < coincident)
            return first.value;
        const double u = std::clamp (t / first.t, 0.0, 1.0); // no extrapolation before the note
        if (first.hix == 0.0 && first.hiy == 0.0)
            return u * first.value;
        double c2 = std::clamp (1.0 + first.hix / first.t, 0.0, 1.0);
        if (std::isnan (c2))
            c2 = 1.0;
        return bezierAtX (u, 0.0, c2, 0.0, 0.0, first.value + first.hiy, first.value);
    }
    if (t >= points[n - 1].t)
        return points[n - 1].value;

    const std::size_t b = upperBound (points, n, t);
    if (b == 0 || b >= n) // only with a NaN position or unsorted points
        return b == 0 ? first.value : points[n - 1].value;
    return evaluateSegment (points[b - 1], points[b], t);
}

double evaluateExpressionCurve (std::span<const PitchPoint> points, double t) noexcept
{
    if (points.empty())
        return 0.5;
    if (t <= points.front().t)
        return clamp01 (points.front().value);
    if (t >= points.back().t)
        return clamp01 (points.back().value);
    const std::size_t n = points.size();
    const std::size_t b = upperBound (points, n, t);
    if (b == 0 || b >= n || std::isnan (t))
        return 0.5;
    const double v = evaluateSegment (points[b - 1], points[b], t);
    return clamp01 (v);
}

namespace
{
/** The one walk along a point list: the first value at or before the first point, the last
    at or after the last, else `segment` of the first pair in list order that brackets x;
    `outside` for an empty list or when no pair brackets x (unsorted points, a NaN x). */
template <typename Segment>
double valueAlong (std::span<const PitchPoint> points, double x, double outside, Segment&& segment) noexcept
{
    if (points.empty())
        return outside;
    if (x <= points.front().t)
        return points.front().value;
    if (x >= points.back().t)
        return points.back().value;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        if (points[i].t <= x && x <= points[i + 1].t)
            return segment (points[i], points[i + 1], x);
    return outside;
}

double straightSegment (const PitchPoint& a, const PitchPoint& b, double x) noexcept
{
    const double dt = b.t - a.t;
    return dt < coincident ? a.value : a.value + (b.value - a.value) * (x - a.t) / dt;
}
} // namespace

double evaluateCurve (std::span<const PitchPoint> points, double x) noexcept
{
    return valueAlong (points, x, 0.0, evaluateSegment);
}

double interpolateLinearOr (std::span<const PitchPoint> points, double x, double fallback) noexcept
{
    return valueAlong (points, x, fallback, straightSegment);
}

double interpolatePoints (std::span<const PitchPoint> points, double x) noexcept
{
    return points.empty() ? 0.0 : interpolateLinearOr (points, x, points.back().value);
}

bool isCurveSegmentStraight (std::span<const PitchPoint> points,
                             std::span<const LfoSegment> lfos,
                             double a, double b, double tolerance) noexcept
{
    for (const auto& seg : lfos)
        if (! seg.GP.empty() && b > seg.t0 && a < seg.t1)
            return false;
    if (points.empty())
        return true;

    const double va = evaluatePitchCurve (points, a);
    const double vb = evaluatePitchCurve (points, b);
    const double span = b > a + 1e-12 ? b - a : 1e-12;

    for (const auto& p : points)
    {
        if (p.t <= a + 1e-9)
        {
            if (p.hoy != 0.0)
                return false;
        }
        else if (p.t >= b - 1e-9)
        {
            if (p.hiy != 0.0)
                return false;
        }
        else
        {
            if (p.hasHandles())
                return false;
            const double line = va + (p.t - a) / span * (vb - va);
            if (! (std::abs (p.value - line) <= tolerance))
                return false;
        }
    }
    return true;
}
