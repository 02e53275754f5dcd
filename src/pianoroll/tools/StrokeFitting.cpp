/*
 * Turns a drawn stroke into one note with a compact Bézier curve. finishBrushStroke sorts the
 * points, derives start, length and pitch, and rescales the points to the note. fitStrokeCurve
 * keeps the points reduceStrokePoints marks, gives them smooth handles and lets refineOnce add
 * more where bezierFitError reports too large a miss. The fitting steps rely on points sorted by
 * t, and nothing is stored between calls.
 */
#include "pianoroll/tools/StrokeFitting.h"

#include "model/SegmentDistance.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vt::roll
{
namespace
{
double distanceToSegment (const StrokePoint& p, const StrokePoint& a, const StrokePoint& b) noexcept
{
    // The leading :: is needed: inside this namespace the plain name finds the three-argument
    // wrapper, which hides the global function.
    return ::distanceToSegment (p.t, p.v, a.t, a.v, b.t, b.v);
}

// Takes a tangent (dt, dv) and puts a third of it on each side, the usual Hermite to Bézier
// conversion. A tangent of (0.3, 3) gives handles (-0.1, -1) and (0.1, 1), in line with each
// other, so the curve has no kink here.
PitchPoint pointWithHandles (const StrokePoint& p, double dt, double dv)
{
    PitchPoint q (std::clamp (p.t, 0.0, 1.0), p.v);
    q.hix = -dt / 3.0;
    q.hiy = -dv / 3.0;
    q.hox = dt / 3.0;
    q.hoy = dv / 3.0;
    return q;
}

/** One refinement pass; true when it inserted a point. */
bool refineOnce (const std::vector<StrokePoint>& s, std::vector<PitchPoint>& curve)
{
    const int last = static_cast<int> (s.size()) - 1;
    bool inserted = false;
    // New points wait here until the loop ends, because inserting into curve would invalidate a
    // and b. Each segment thus gains at most one point per pass.
    std::vector<PitchPoint> added;
    for (size_t k = 0; k + 1 < curve.size(); ++k)
    {
        const auto& a = curve[k];
        const auto& b = curve[k + 1];
        int e = -1, f = -1;
        // Finds the stroke points e..f within the segment, both ends included, so a point on a
        // boundary counts for both neighbours.
        for (int i = 0; i <= last; ++i)
            if (a.t <= s[static_cast<size_t> (i)].t && s[static_cast<size_t> (i)].t <= b.t)
            {
                if (e < 0)
                    e = i;
                f = i;
            }
        // The test for e comes first, since -1 must not reach bezierFitError as an index.
        if (e < 0 || bezierFitError (s, e, f, a, b) <= 0.12)
            continue;
        // The middle point is the fallback when no inner point stands off the straight line.
        int pick = (e + f) / 2;
        double farthest = 0.0;
        for (int i = e + 1; i < f; ++i)
        {
            const auto& p = s[static_cast<size_t> (i)];
            // Measures from the straight line between the ends, not from the curve. From (0, 0) to
            // (0.5, 2), a point (0.25, 3) compares with 1 and is 2 away.
            const double line = b.t - a.t > 1.0e-12 ? a.value + (b.value - a.value) * (p.t - a.t) / (b.t - a.t) : a.value;
            if (std::abs (p.v - line) > farthest)
            {
                farthest = std::abs (p.v - line);
                pick = i;
            }
        }
        // The slope spans three samples to each side, which evens out jitter; near the ends the
        // span is cut short. With pick 1 it runs from sample 0 to 4.
        const auto& lo = s[static_cast<size_t> (std::max (pick - 3, 0))];
        const auto& hi = s[static_cast<size_t> (std::min (pick + 3, last))];
        added.push_back (pointWithHandles (s[static_cast<size_t> (pick)], (hi.t - lo.t) / 2.0, (hi.v - lo.v) / 2.0));
        inserted = true;
    }
    curve.insert (curve.end(), added.begin(), added.end());
    std::stable_sort (curve.begin(), curve.end(), [] (const PitchPoint& x, const PitchPoint& y) { return x.t < y.t; });
    return inserted;
}
} // namespace

// Marks only points strictly between i and k. The caller marks the two ends and sizes keep like p.
void reduceStrokePoints (const std::vector<StrokePoint>& p, int i, int k, double tolerance, std::vector<bool>& keep)
{
    while (k - i > 1)
    {
        int m = -1;
        double d = -1.0;
        for (int j = i + 1; j < k; ++j)
            if (const double dj = distanceToSegment (p[static_cast<size_t> (j)], p[static_cast<size_t> (i)], p[static_cast<size_t> (k)]); dj > d)
            {
                d = dj;
                m = j;
            }
        if (d <= tolerance)
            return;
        keep[static_cast<size_t> (m)] = true;
        reduceStrokePoints (p, i, m, tolerance, keep);
        // The right part carries on in this loop, so only the left part costs recursion depth.
        i = m;
    }
}

double bezierFitError (const std::vector<StrokePoint>& s, int e, int f, const PitchPoint& a, const PitchPoint& b)
{
    const double w = b.t - a.t;
    // Guards the divisions by w below; refineOnce then leaves such a segment alone.
    if (w < 1.0e-10)
        return 0.0;
    // Handle times as fractions of the segment: width 0.5 and a.hox 0.1 give ca 0.2. Keeping both
    // in 0..1 stops X from running backwards in time, so a sample's time has one matching place on
    // the curve.
    const double ca = std::clamp (a.hox / w, 0.0, 1.0), cb = std::clamp (1.0 + b.hix / w, 0.0, 1.0);
    const auto X = [&] (double u) { return 3 * (1 - u) * (1 - u) * u * ca + 3 * (1 - u) * u * u * cb + u * u * u; };
    const auto dX = [&] (double u) { return 3 * (1 - u) * (1 - u) * ca + 6 * (1 - u) * u * (cb - ca) + 3 * u * u * (1 - cb); };
    double worst = 0.0;
    for (int i = e; i <= f; ++i)
    {
        const auto& p = s[static_cast<size_t> (i)];
        const double r = std::clamp ((p.t - a.t) / w, 0.0, 1.0);
        // Newton's method finds the u where X reaches r. Starting at r is already exact when the
        // handles sit at thirds. It stops once close enough, or where the slope is too flat to
        // divide by.
        double u = r;
        for (int step = 0; step < 6; ++step)
        {
            const double err = X (u) - r;
            const double slope = dX (u);
            if (std::abs (err) < 1.0e-4 || std::abs (slope) < 1.0e-6)
                break;
            u = std::clamp (u - err / slope, 0.0, 1.0);
        }
        const double y = (1 - u) * (1 - u) * (1 - u) * a.value + 3 * (1 - u) * (1 - u) * u * (a.value + a.hoy)
                         + 3 * (1 - u) * u * u * (b.value + b.hiy) + u * u * u * b.value;
        worst = std::max (worst, std::abs (y - p.v));
    }
    return worst;
}

std::vector<PitchPoint> fitStrokeCurve (const std::vector<StrokePoint>& s)
{
    if (s.empty())
        return {};
    const int last = static_cast<int> (s.size()) - 1;
    std::vector<bool> keep (s.size(), false);
    // The reduction never marks its own end points, so they are marked here.
    keep.front() = keep.back() = true;
    reduceStrokePoints (s, 0, last, 0.3, keep);
    std::vector<int> kept;
    for (int i = 0; i <= last; ++i)
        if (keep[static_cast<size_t> (i)])
            kept.push_back (i);

    // Happens only for a stroke of one point, which becomes a level line.
    if (kept.size() < 2)
        return { PitchPoint (0.0, s.front().v), PitchPoint (1.0, s.back().v) };
    std::vector<PitchPoint> curve;
    for (size_t j = 0; j < kept.size(); ++j)
    {
        // The end points stand in for their missing neighbour. Kept times 0, 0.4 and 1 give dt
        // 0.2, 0.5 and 0.3.
        const auto& prev = s[static_cast<size_t> (kept[j == 0 ? 0 : j - 1])];
        const auto& next = s[static_cast<size_t> (kept[std::min (j + 1, kept.size() - 1)])];
        auto q = pointWithHandles (s[static_cast<size_t> (kept[j])], (next.t - prev.t) / 2.0, (next.v - prev.v) / 2.0);
        if (j == 0)
            q.hix = q.hiy = 0.0;
        if (j + 1 == kept.size())
            q.hox = q.hoy = 0.0;
        curve.push_back (q);
    }
    // The curve must span the whole note, even where snapping the start left the stroke's first
    // point after 0.
    curve.front().t = 0.0;
    curve.back().t = 1.0;
    for (int pass = 0; pass < 3 && refineOnce (s, curve); ++pass)
    {
    }
    return curve;
}

std::optional<BrushNote> finishBrushStroke (const std::vector<BrushStrokeState::BrushPoint>& input,
                                            const std::function<double (double)>& snapBeat)
{
    if (input.size() < 2)
        return std::nullopt;
    auto stroke = input;
    std::stable_sort (stroke.begin(), stroke.end(), [] (const auto& a, const auto& b) { return a.beat < b.beat; });
    const double lo = stroke.front().beat, hi = stroke.back().beat;
    BrushNote note;
    // Only the start is snapped; the length stays the raw span. A stroke from 1.1 to 2.1 snapped
    // to 1.0 makes a note from 1.0 to 2.0.
    note.start = std::max (0.0, snapBeat != nullptr ? snapBeat (lo) : lo);
    note.length = std::max (hi - lo, 0.25);
    const double mean = std::accumulate (stroke.begin(), stroke.end(), 0.0, [] (double s, const auto& p) { return s + p.pitch; })
                        / static_cast<double> (stroke.size());
    // The inner clamp comes before the cast, as converting a double too large for int is
    // undefined. A mean that is not finite gives 60.
    note.pitch = std::isfinite (mean) ? std::clamp (static_cast<int> (std::round (std::clamp (mean, -1.0, 128.0))), 0, 127) : 60;

    // Times that fall outside the snapped note are clamped to its ends. Values are relative to the
    // rounded pitch: with a mean of 60.6 the pitch is 61, and a point at 60 gets -1.
    std::vector<StrokePoint> points;
    points.reserve (stroke.size());
    for (const auto& p : stroke)
        points.push_back ({ std::clamp ((p.beat - note.start) / note.length, 0.0, 1.0), p.pitch - note.pitch });
    note.curve = fitStrokeCurve (points);
    return note;
}
} // namespace vt::roll
