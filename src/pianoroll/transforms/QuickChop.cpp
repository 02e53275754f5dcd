/*
 * Cuts one note into shorter ones and works out where the cut lies. quickChopBoundaries turns the
 * speed curve into slice edges, quickChopPieces lays those edges over the range c..b and builds
 * its notes through piece, and chopRangeFor picks a range from given bounds or selected points.
 * Nothing here keeps state or writes to a store; callers get new values back. Slice edges are
 * fractions of the chop range, while c, b and pitch point times are fractions of the note, so
 * quickChopPieces must convert between the two.
 */
#include "pianoroll/transforms/QuickChop.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vt::roll
{
namespace
{
/** The speed at x, straight lines only: end values outside (clamped 0..1), 0.05..4 inside. */
double speedAt (const std::vector<PitchPoint>& pts, double x) noexcept
{
    if (pts.size() < 2)
        return 1.0;
    if (x <= pts.front().t)
        return std::clamp (pts.front().value, 0.0, 1.0);
    if (x >= pts.back().t)
        return std::clamp (pts.back().value, 0.0, 1.0);
    for (size_t i = 0; i + 1 < pts.size(); ++i)
    {
        const auto &a = pts[i], &b = pts[i + 1];
        if (a.t <= x && x <= b.t)
        {
            const double dt = b.t - a.t;
            // Two points less than 1e-4 apart count as a step: taking the left value avoids
            // dividing by almost zero.
            if (dt < 1e-4)
                return std::clamp (a.value, 0.0, 1.0);
            // The floor of 0.05 keeps the summed table in quickChopBoundaries rising between the
            // points, even where the curve touches 0.
            return std::clamp (a.value + (b.value - a.value) * (x - a.t) / dt, 0.05, 4.0);
        }
    }
    return 1.0;
}

/** A piece of `p` over the fractions x0..x0 + w: its pitch curve (when p has one) runs
    from the curve's value at x0 through p's points strictly inside to its value at the end. */
NoteData piece (const NoteData& p, double x0, double w)
{
    NoteData n;
    n.nn = p.nn;
    n.vel = p.vel;
    // A note at 4 with length 2, cut with x0 0.25 and w 0.5, gives a piece at 4.5 with length 1.
    n.start = p.start + x0 * p.len;
    n.len = w * p.len;
    n.ghosted = p.ghosted;
    n.customColours = p.customColours;
    n.colA = p.colA;
    n.colB = p.colB;
    n.lineW = p.lineW;
    n.customPointColour = p.customPointColour;
    n.ptCol = p.ptCol;
    if (! p.PP.empty())
    {
        n.PP.emplace_back (0.0, evaluatePitchCurve (p.PP, x0));
        // The 0.001 margin skips points that would crowd the two edge points added at 0 and 1.
        for (const auto& q : p.PP)
            if (x0 + 0.001 < q.t && q.t < x0 + w - 0.001)
                n.PP.emplace_back (std::clamp ((q.t - x0) / w, 0.0, 1.0), q.value);
        // The end is capped at 1 because the 0.001 minimum length can carry a last slice past the
        // note's end.
        n.PP.emplace_back (1.0, evaluatePitchCurve (p.PP, std::min (1.0, x0 + w)));
    }
    return n;
}
} // namespace

std::pair<double, double> chopRangeFor (double rangeStart, double rangeEnd, const std::set<int>& selectedNoteIds,
                                        const std::set<std::pair<int, int>>& selectedPoints,
                                        const std::vector<NoteData>& notes)
{
    if (rangeStart >= 0.0 && rangeStart < rangeEnd)
        return { rangeStart, rangeEnd };
    if (selectedPoints.empty() || selectedNoteIds.size() != 1)
        return { 0.0, 1.0 };
    const int id = *selectedNoteIds.begin();
    std::vector<int> indices;
    // The set is sorted by note id, then index, so the indices arrive ascending: front is the
    // lowest and back the highest, and checking those two covers the rest.
    for (const auto& [noteId, index] : selectedPoints)
        if (noteId == id)
            indices.push_back (index);
    if (indices.size() < 2)
        return { 0.0, 1.0 };
    const auto it = std::find_if (notes.begin(), notes.end(), [id] (const NoteData& n) { return n.id == id; });
    if (it == notes.end() || indices.front() < 0 || indices.back() >= (int) it->PP.size())
        return { 0.0, 1.0 };
    const double s = it->PP[(size_t) indices.front()].t, e = it->PP[(size_t) indices.back()].t;
    return s < e ? std::pair { s, e } : std::pair { 0.0, 1.0 };
}

std::vector<double> quickChopBoundaries (const ChopSettings& s)
{
    if (s.slices < 1)
        return {};
    std::array<double, 257> table {};
    // Entry k holds the area under the speed curve up to k/256, sampled at the middle of each
    // cell.
    for (int i = 0; i < 256; ++i)
        table[(size_t) i + 1] = table[(size_t) i] + speedAt (s.speedPoints, (i + 0.5) / 256.0) / 256.0;
    const double total = table[256];
    // Written as a negation so that a NaN total is refused too.
    if (! (total >= 0.001))
        return {};
    // Finds the first cell whose summed area reaches x and interpolates inside it; the 1e-12
    // prevents 0/0 in a cell of zero speed.
    const auto inverse = [&table] (double x) {
        for (int j = 0; j < 256; ++j)
            if (table[(size_t) j + 1] >= x)
                return (j + (x - table[(size_t) j]) / (table[(size_t) j + 1] - table[(size_t) j] + 1e-12)) / 256.0;
        return 1.0;
    };
    std::vector<double> out;
    out.reserve ((size_t) s.slices + 1);
    // Each slice takes an equal share of the area, so slices are narrower where the speed is high.
    // At a constant speed of 1, four slices give about 0, 0.25, 0.5, 0.75 and 1.
    for (int i = 0; i <= s.slices; ++i)
        out.push_back (inverse ((double) i / s.slices * total));
    return out;
}

double chopCurveFactorAt (const std::vector<PitchPoint>& cvp, double m) noexcept
{
    if (cvp.empty())
        return 1.0;
    double f = 1.0;
    if (m <= cvp.front().t)
        f = cvp.front().value;
    else if (m >= cvp.back().t)
        f = cvp.back().value;
    else
        for (size_t i = 0; i + 1 < cvp.size(); ++i)
        {
            const auto &a = cvp[i], &b = cvp[i + 1];
            if (a.t <= m && m <= b.t)
            {
                const double dt = b.t - a.t;
                f = dt < 0.0001 ? a.value : a.value + (b.value - a.value) * (m - a.t) / dt;
                break;
            }
        }
    // NaN is tested first because clamp would let it through.
    return std::isnan (f) ? 1.0 : std::clamp (f, 0.0, 1.0);
}

std::vector<NoteData> quickChopPieces (const NoteData& p, const ChopSettings& s, double c, double b)
{
    const auto bounds = quickChopBoundaries (s);
    if (bounds.size() < 2 || ! (p.len > 0.0))
        return {};
    NoteChop gapRule; // the playback rule for the gap: gap times the gap curve by straight lines
    gapRule.gap = s.gap;
    gapRule.CGP = s.gapPoints;

    std::vector<NoteData> out;
    if (c > 0.001)
        out.push_back (piece (p, 0.0, c));
    for (size_t i = 0; i + 1 < bounds.size(); ++i)
    {
        const double mid = (bounds[i] + bounds[i + 1]) / 2.0;
        const double a = bounds[i] * (b - c) + c;
        // With c 0.2, b 0.6, four even slices and a gap of 0.1, the first slice starts at 0.2 and
        // lasts 0.9 * 0.1 = 0.09 of the note. The minimum of 0.001 also keeps piece from dividing
        // by zero.
        const double len = std::max (0.001, (1.0 - gapRule.gapAt (mid)) * (bounds[i + 1] * (b - c) + c - a));
        auto n = piece (p, a, len);
        // Velocity 100 at factor 0.5 becomes 50; at factor 0 it stops at 1, so a slice is kept
        // however low the curve goes.
        if (! s.velocityPoints.empty())
            n.vel = (int) std::clamp (std::round (p.vel * chopCurveFactorAt (s.velocityPoints, mid)), 1.0, 127.0);
        out.push_back (std::move (n));
    }
    if (b < 0.999)
        out.push_back (piece (p, b, 1.0 - b));
    return out;
}
} // namespace vt::roll
