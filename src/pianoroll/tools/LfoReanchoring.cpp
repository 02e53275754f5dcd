/*
 * Works out where each LFO of a note now sits on its curve and generates its points afresh.
 * lfoAnchorTimes() finds the span, the curve is evaluated at both ends, and generateLfoPoints()
 * draws the wave around a base function. Pitch LFOs use the pitch curve itself as that base.
 * Expression LFOs are carried from 0..1 into the -6..+6 band for the generator, and their points
 * are carried back afterwards.
 */
#include "pianoroll/tools/LfoReanchoring.h"

#include "model/CurveEvaluation.h"
#include "model/ExpressionCurves.h"
#include "generators/lfo/LfoPoints.h"

#include <algorithm>
#include <cmath>

namespace vt::roll
{
namespace
{
// Finds the closest point by time; on a tie the earlier one in the list stays. For target 0.50, a
// point at 0.47 is taken, while points at 0.40 and 0.60 are both too far and the target itself is
// returned.
double nearestPointTime (const std::vector<PitchPoint>& curve, double target)
{
    if (curve.empty())
        return target;
    double best = curve.front().t;
    for (const auto& p : curve)
        if (std::abs (p.t - target) < std::abs (best - target))
            best = p.t;
    return std::abs (best - target) > 0.05 ? target : best;
}
} // namespace

std::pair<double, double> lfoAnchorTimes (const std::vector<PitchPoint>& curve, int ai0, int ai1, double t0, double t1)
{
    const auto count = static_cast<int> (curve.size());
    double a, b;
    // Both indices must be valid. If one has gone stale, neither is used and both ends are looked
    // up by time.
    if (ai0 >= 0 && ai0 < count && ai1 >= 0 && ai1 < count)
    {
        a = curve[static_cast<size_t> (ai0)].t;
        b = curve[static_cast<size_t> (ai1)].t;
    }
    else
    {
        a = nearestPointTime (curve, t0);
        b = nearestPointTime (curve, t1);
    }
    // Also covers both ends landing on one point: a stored span of 0.48 to 0.52 near a single
    // point at 0.50 would otherwise shrink to nothing.
    if (a >= b)
        return { t0, t1 };
    return { a, b };
}

PitchPoint expressionPointFromLfo (const PitchPoint& g)
{
    PitchPoint p = g;
    // For example 0 becomes 0.5, 3 becomes 0.75, and 8 is held at 1. The handle values below are
    // scaled without the shift of 6, as differences rather than positions.
    p.value = std::clamp ((g.value + 6.0) / 12.0, 0.0, 1.0);
    p.hiy = g.hiy / 12.0;
    p.hoy = g.hoy / 12.0;
    return p;
}

std::vector<LfoRegeneration> regeneratePitchLfoSegments (const NoteData& n)
{
    std::vector<LfoRegeneration> out;
    const auto& curve = n.PP;
    for (size_t i = 0; i < n.LFO.size(); ++i)
    {
        const auto [a, b] = lfoAnchorTimes (curve, n.LFO[i].ai0, n.LFO[i].ai1, n.LFO[i].t0, n.LFO[i].t1);
        LfoSegment work = n.LFO[i];
        work.t0 = a;
        work.t1 = b;
        // The end values are read from the curve again, since an edit may have raised or lowered
        // the anchor points.
        work.p0 = evaluatePitchCurve (curve, a);
        work.p1 = evaluatePitchCurve (curve, b);
        // The wave rides on the pitch curve itself, so bends under it carry it along.
        auto points = generateLfoPoints (work, [&curve] (double t) { return evaluatePitchCurve (curve, t); });
        out.push_back ({ static_cast<int> (i), a, b, work.p0, work.p1, std::move (points) });
    }
    return out;
}

std::function<double (double)> makeLinearBaseCurve (double startValue, double endValue)
{
    // From 0.25 to 0.75 the line runs from -3 to 3, and t = 0.5 gives 0.
    return [startValue, endValue] (double t) { return ((endValue - startValue) * std::clamp (t, 0.0, 1.0) + startValue) * 12.0 - 6.0; };
}

std::vector<LfoRegeneration> regenerateExprLfoSegments (const NoteData& n)
{
    std::vector<LfoRegeneration> out;
    for (size_t i = 0; i < n.ExprLFO.size(); ++i)
    {
        const auto& s = n.ExprLFO[i];
        const auto& curve = expressionCurveFor (n, s.type);
        // A skipped segment leaves the result shorter than ExprLFO, which is why each entry
        // carries its own index i.
        if (curve.empty())
            continue;
        const auto [a, b] = lfoAnchorTimes (curve, s.ai0, s.ai1, s.t0, s.t1);
        const double va = evaluateExpressionCurve (curve, a);
        const double vb = evaluateExpressionCurve (curve, b);

        LfoSegment work;
        work.t0 = a;
        work.t1 = b;
        // The inverse of the scaling in expressionPointFromLfo(); the two must change together or
        // the wave would shift on the curve.
        work.p0 = va * 12.0 - 6.0;
        work.p1 = vb * 12.0 - 6.0;
        work.cy = s.cy;
        work.dp = s.dp;
        work.tied = s.tied;
        work.perp = s.perp;
        work.SP = s.ESP;
        work.DP = s.EDP;
        work.EP = s.EEP;
        const auto line = makeLinearBaseCurve (va, vb);
        // Turns a time on the curve into a position within the segment: with a = 0.2 and b = 0.6,
        // t = 0.3 gives 0.25. The test on a and b avoids a division by zero. The captures are
        // written a = a because structured bindings can't be captured directly before C++20.
        const auto centre = [a = a, b = b, line] (double t) { return line (a >= b ? 0.0 : (t - a) / (b - a)); };
        std::vector<PitchPoint> points;
        for (const auto& g : generateLfoPoints (work, centre))
            points.push_back (expressionPointFromLfo (g));
        // The end values go out as va and vb in 0..1, not as the band values held in work.
        out.push_back ({ static_cast<int> (i), a, b, va, vb, std::move (points) });
    }
    return out;
}
} // namespace vt::roll
