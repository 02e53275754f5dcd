/*
 * Converts between lane values and pixels, snaps values, keeps dragged points in time order and
 * turns LFO segments into curve points. Each function works on its arguments alone. A point drag
 * passes through timeBetweenNeighbours, a group drag through limitGroupShift. When followAnchor
 * returns true, the moved segment's points are stale until regenerateLaneLfo runs on it.
 */
#include "pianoroll/panels/expression/LaneMaths.h"

#include "generators/lfo/LfoPoints.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vt::roll::expr
{
float valueToLaneY (double v, float laneBottom, float laneHeight) noexcept
{
    // The lane shows -0.1..1, so in a lane 110 px high value 0 gives 0.1 / 1.1 and lies 10 px up.
    const double k = std::isfinite (v) ? std::clamp ((v + 0.1) / 1.1, 0.0, 1.0) : 0.0;
    return laneBottom - static_cast<float> (k) * laneHeight;
}

double valueSnapStep (float h) noexcept
{
    return h >= 300.0f ? 0.05 : (h >= 180.0f ? 0.1 : 0.25);
}

double snapValue (double v, float h) noexcept
{
    const double step = valueSnapStep (h);
    return std::clamp (std::round (v / step) * step, 0.0, 1.0);
}

double timeBetweenNeighbours (const std::vector<PitchPoint>& curve, int i, double t, double lo, double hi) noexcept
{
    const auto n = static_cast<int> (curve.size());
    if (i < 0 || i >= n)
        return t;
    const double a = i > 0 ? curve[static_cast<size_t> (i - 1)].t + 0.001 : lo;
    const double b = i + 1 < n ? curve[static_cast<size_t> (i + 1)].t - 0.001 : hi;
    // Neighbours at 0.500 and 0.501 give a = 0.501 and b = 0.500, and std::clamp is undefined for
    // such a reversed range.
    if (a > b || ! std::isfinite (t))
        return curve[static_cast<size_t> (i)].t;
    return std::clamp (t, a, b);
}

double limitGroupShift (const std::vector<double>& origin, const std::set<int>& selected, double dt, double lo,
                        double hi) noexcept
{
    if (! std::isfinite (dt))
        return 0.0;
    double minShift = -std::numeric_limits<double>::infinity(), maxShift = std::numeric_limits<double>::infinity();
    const auto n = static_cast<int> (origin.size());
    for (const int i : selected)
    {
        if (i < 0 || i >= n)
            continue;
        double before = lo, after = hi;
        // Selected neighbours move along, so the search passes over them to the nearest point that
        // stays.
        for (int k = i - 1; k >= 0; --k)
            if (selected.count (k) == 0)
            {
                before = std::max (lo, origin[static_cast<size_t> (k)] + 0.001);
                break;
            }
        for (int k = i + 1; k < n; ++k)
            if (selected.count (k) == 0)
            {
                after = std::min (hi, origin[static_cast<size_t> (k)] - 0.001);
                break;
            }
        const double o = origin[static_cast<size_t> (i)];
        minShift = std::max (minShift, before - o);
        maxShift = std::min (maxShift, after - o);
    }
    if (minShift > maxShift)
        return 0.0;
    // Including 0 in the range keeps a zero shift at zero. With nothing selected the limits are
    // infinite and dt comes back unchanged.
    return std::clamp (dt, std::min (0.0, minShift), std::max (0.0, maxShift));
}

void regenerateLaneLfo (LfoSegment& seg)
{
    const double span = seg.t1 - seg.t0;
    // Written as a negation so that a NaN span returns here too.
    if (! (span > 0.001))
        return;
    LfoSegment unit = seg;
    unit.t0 = 0.0;
    unit.t1 = 1.0;
    unit.p0 = seg.p0 * 12.0 - 6.0;
    unit.p1 = seg.p1 * 12.0 - 6.0;
    unit.GP.clear();
    auto generated = generateLfoPoints (unit, {});
    seg.GP.clear();
    seg.GP.reserve (generated.size());
    for (const auto& g : generated)
    {
        PitchPoint p;
        p.t = seg.t0 + span * g.t;
        p.value = std::clamp ((g.value + 6.0) / 12.0, 0.0, 1.0);
        p.hix = span * g.hix;
        p.hox = span * g.hox;
        // Handles are offsets, so they are only scaled. Values also carry the shift by 6: 0.75
        // goes in as 3 and returns as 9 / 12.
        p.hiy = g.hiy / 12.0;
        p.hoy = g.hoy / 12.0;
        p.broken = g.broken;
        seg.GP.push_back (p);
    }
}

bool followAnchor (std::vector<LfoSegment>& segs, int index, const PitchPoint& p) noexcept
{
    bool wants = false;
    for (auto& s : segs)
    {
        bool moved = false;
        if (s.ai0 == index)
        {
            s.t0 = p.t;
            s.p0 = p.value;
            moved = true;
        }
        if (s.ai1 == index)
        {
            s.t1 = p.t;
            s.p1 = p.value;
            moved = true;
        }
        wants = wants || (moved && ! s.GP.empty());
    }
    return wants;
}
} // namespace vt::roll::expr
