/*
 * Cuts a note at a beat into two halves that together span the original length. splitNote checks
 * the beat, turns it into a fraction d, copies the shared look of the note into both halves, and
 * then divides pitch, expression, chop and pitch LFO segments in turn. Times before the cut are
 * divided by d, and times after it are mapped by (t - d) / (1 - d). Curve points near the cut are
 * replaced by one join point in each half, both with the same value.
 */
#include "model/NoteSplit.h"

#include "model/LfoAnchors.h"
#include "model/CurveEvaluation.h"

#include <algorithm>
#include <cmath>

namespace vt
{
namespace
{
constexpr double joinGuard = 0.001;

void sortByTime (std::vector<PitchPoint>& points)
{
    std::sort (points.begin(), points.end(), [] (const PitchPoint& a, const PitchPoint& b) { return a.t < b.t; });
}

// Fields not set here keep their defaults, among them id 0, playKey 0 and the runtime beats at -1.
// Curves, chop and segments are added by splitNote.
NoteData emptyHalf (const NoteData& src)
{
    NoteData h;
    h.nn = src.nn;
    h.vel = src.vel;
    h.relVel = src.relVel;
    h.ghosted = src.ghosted;
    h.customColours = src.customColours;
    h.colA = src.colA;
    h.colB = src.colB;
    h.desDef = src.desDef;
    h.customPointColour = src.customPointColour;
    h.ptCol = src.ptCol;
    h.lineW = src.lineW;
    return h;
}

// Points before the cut go to `a` re-based by 1/d, points after it to `b`
// re-based onto (t - d) / (1 - d); points at the cut are dropped.
void distribute (const std::vector<PitchPoint>& src, double d, bool scaleHandles, std::vector<PitchPoint>& a,
                 std::vector<PitchPoint>& b)
{
    for (const auto& p : src)
    {
        if (p.t < d - joinGuard)
        {
            auto q = p;
            // With d = 0.25, a point at 0.1 lands at 0.4 in the first half, and one at 0.5 lands
            // at 0.25 / 0.75 = 0.333 in the second.
            q.t = p.t / d;
            if (scaleHandles)
            {
                // Handle x offsets are in units of t, so they stretch with the time axis; the y
                // offsets are in value units and stay.
                q.hix /= d;
                q.hox /= d;
            }
            a.push_back (q);
        }
        else if (p.t > d + joinGuard)
        {
            auto q = p;
            q.t = (p.t - d) / (1.0 - d);
            if (scaleHandles)
            {
                q.hix /= (1.0 - d);
                q.hox /= (1.0 - d);
            }
            b.push_back (q);
        }
    }
}

void splitExpression (const std::vector<PitchPoint>& src, double d, std::vector<PitchPoint>& a, std::vector<PitchPoint>& b)
{
    // An empty curve stays empty in both halves, so each still reads as the neutral value.
    if (src.empty())
        return;
    const double v = interpolateLinearOr (src, d, 0.5);
    distribute (src, d, false, a, b);
    // Appending to the first half and inserting at the front of the second keeps a sorted source
    // sorted, so no sort follows.
    a.emplace_back (1.0, v);
    b.insert (b.begin(), PitchPoint (0.0, v));
}
} // namespace

double pitchSplitValue (const std::vector<PitchPoint>& points, double d) noexcept
{
    if (points.empty())
        return 0.0;
    const auto& first = points.front();
    if (d <= first.t)
        return first.t < 0.0001 ? first.value : first.value * (d / first.t);
    // Before the first point the line rises from 0: with a first point at t 0.4 of value 2, d =
    // 0.2 gives 2 * 0.5 = 1. A first point practically at 0 returns its own value, which avoids
    // dividing by almost nothing.
    if (d >= points.back().t)
        return points.back().value;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
    {
        const auto& p = points[i];
        const auto& q = points[i + 1];
        // Points at nearly the same t form a step; the earlier value is taken rather than dividing
        // by the tiny gap.
        if (p.t <= d && d <= q.t)
            return q.t - p.t < 0.0001 ? p.value : p.value + (q.value - p.value) * (d - p.t) / (q.t - p.t);
    }
    return 0.0;
}

std::optional<std::pair<NoteData, NoteData>> splitNote (const NoteData& src, double x)
{
    const double s = src.start, L = src.len;
    // Passing this test puts d strictly between 0 and 1, which every division by d or 1 - d below
    // relies on. A note of 0.02 beat or less has no beat that passes.
    if (! std::isfinite (x) || ! std::isfinite (s) || ! std::isfinite (L) || x <= s + 0.01 || x >= s + L - 0.01)
        return std::nullopt;

    const double d = (x - s) / L;
    NoteData a = emptyHalf (src);
    NoteData b = emptyHalf (src);
    a.start = s;
    a.len = x - s;
    b.start = x;
    b.len = s + L - x;

    // Pitch: the halves meet at the curve's value at the cut.
    distribute (src.PP, d, true, a.PP, b.PP);
    if (! src.PP.empty())
    {
        const double v = pitchSplitValue (src.PP, d);
        std::erase_if (a.PP, [] (const PitchPoint& p) { return p.t >= 0.999; });
        a.PP.emplace_back (1.0, v);
        std::erase_if (b.PP, [] (const PitchPoint& p) { return p.t <= 0.001; });
        b.PP.insert (b.PP.begin(), PitchPoint (0.0, v));
    }
    sortByTime (a.PP);
    sortByTime (b.PP);

    splitExpression (src.PressP, d, a.PressP, b.PressP);
    splitExpression (src.SlideP, d, a.SlideP, b.SlideP);
    splitExpression (src.PanP, d, a.PanP, b.PanP);
    a.prEd = b.prEd = src.prEd;
    a.slEd = b.slEd = src.slEd;
    a.paEd = b.paEd = src.paEd;

    if (src.chopOn)
    {
        auto chop = src.Chop;
        // Only one half receives the chop. A region across the cut stays with the first half and
        // is ended there: with d = 0.5, 0.25..0.75 becomes 0.5..1 in the first half and the second
        // has no chop.
        if (chop.re <= d + joinGuard)
        {
            chop.rs /= d;
            chop.re /= d;
            a.chopOn = true;
            a.Chop = std::move (chop);
        }
        else if (chop.rs >= d - joinGuard)
        {
            chop.rs = (chop.rs - d) / (1.0 - d);
            chop.re = (chop.re - d) / (1.0 - d);
            b.chopOn = true;
            b.Chop = std::move (chop);
        }
        else
        {
            chop.rs /= d;
            chop.re = 1.0;
            a.chopOn = true;
            a.Chop = std::move (chop);
        }
    }

    // Generated points and anchors are copied as they are; callers regenerate
    // the segments after a split. Anchors past a half's curve mean none.
    for (const auto& seg : src.LFO)
    {
        // A segment reaching past the guard on both sides of the cut matches neither branch and is
        // left out of both halves.
        if (seg.t1 <= d + joinGuard)
        {
            auto c = seg;
            c.t0 /= d;
            c.t1 /= d;
            a.LFO.push_back (std::move (c));
        }
        else if (seg.t0 >= d - joinGuard)
        {
            auto c = seg;
            c.t0 = (c.t0 - d) / (1.0 - d);
            c.t1 = (c.t1 - d) / (1.0 - d);
            b.LFO.push_back (std::move (c));
        }
    }
    // This has to follow the pitch join above, since the anchors are checked against each half's
    // final point count.
    anchors::clearInvalid (a.LFO, a.PP.size());
    anchors::clearInvalid (b.LFO, b.PP.size());

    return std::make_pair (std::move (a), std::move (b));
}
} // namespace vt
