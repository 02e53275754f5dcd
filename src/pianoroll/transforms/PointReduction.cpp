/*
 * Thins pitch curves to a wanted number of points and rebuilds what remains. Each reduction turns
 * its input into (x, y) samples, finds a tolerance whose kept count meets the target, then takes
 * the kept indices at that tolerance to build the new points. The count is computed from a split
 * list and the final indices from a recursive mask. The two walks must choose the same splits,
 * ties and strict comparisons included, or the result would not have the size that was searched
 * for.
 */
#include "pianoroll/transforms/PointReduction.h"

#include "model/SegmentDistance.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
double distanceToSegment (const CurveSample& p, const CurveSample& a, const CurveSample& b) noexcept
{
    // The qualifier is needed: inside this namespace the plain name finds only the overload being
    // defined, which hides the global one.
    return ::distanceToSegment (p.x, p.y, a.x, a.y, b.x, b.y);
}

std::vector<bool> keepMaskAt (std::span<const CurveSample> samples, double epsilon)
{
    std::vector<bool> mask (samples.size(), false);
    if (samples.empty())
        return mask;
    // The ends are marked here because the walk marks only samples strictly between its bounds.
    mask.front() = true;
    mask.back() = true;
    markKeptPoints (samples, 0, (int) samples.size() - 1, epsilon, mask);
    return mask;
}

/** The reduction's splits, found once: the split point of an interval does not depend on the
    tolerance, only whether it is taken does (its distance above the tolerance, and every
    enclosing split taken). In preorder, each with the size of its subtree, so a count for any
    tolerance walks the list without measuring a distance again. */
struct Split
{
    double distance = -1.0;
    int size = 1;
};

void buildSplits (std::span<const CurveSample> s, int i0, int i1, std::vector<Split>& out)
{
    if (i1 - i0 <= 1)
        return;
    int farthest = -1;
    double largest = -1.0;
    for (int i = i0 + 1; i < i1; ++i)
    {
        const double d = distanceToSegment (s[(size_t) i], s[(size_t) i0], s[(size_t) i1]);
        // Strict, so the lowest index wins a tie, as in markKeptPoints; another choice there or
        // here would give different subtrees.
        if (d > largest)
        {
            largest = d;
            farthest = i;
        }
    }
    // An index, not a reference: the entry goes in before its children to keep preorder, and its
    // size is known only once both halves have been appended.
    const size_t at = out.size();
    out.push_back ({ largest, 1 });
    // Reached when no distance compared above -1, as with NaN; the entry stays a leaf whose -1 no
    // tolerance from 0 up accepts.
    if (farthest < 0)
        return;
    buildSplits (s, i0, farthest, out);
    buildSplits (s, farthest, i1, out);
    out[at].size = (int) (out.size() - at);
}

int countWithSplits (const std::vector<Split>& splits, size_t samples, double epsilon)
{
    if (samples < 2)
        return (int) samples;
    // Starts with the two ends. With epsilon 0.3 and splits 0.2 (size 3), 0.5 and 0.1, the first
    // is refused and the walk jumps by 3, so the count stays 2 although 0.5 is above the
    // tolerance. At 0.1 the first two are taken, giving 4, so no tolerance gives 3.
    int count = 2;
    for (size_t i = 0; i < splits.size();)
    {
        if (splits[i].distance > epsilon)
        {
            ++count;
            ++i;
        }
        else
            i += (size_t) splits[i].size;
    }
    return count;
}

/** The tolerance that keeps `target` samples, by bisection of 0..top; when no trial hits it,
    the last one that kept fewer. With a floor, a tolerance that still keeps too many grows by
    10 % (at least to the floor) until it keeps few enough or reaches the top. */
double searchTolerance (std::span<const CurveSample> samples, int target, double top, std::optional<double> floor)
{
    std::vector<Split> splits;
    splits.reserve (samples.size());
    if (samples.size() >= 2)
        buildSplits (samples, 0, (int) samples.size() - 1, splits);
    const auto kept = [&] (double e) { return countWithSplits (splits, samples.size(), e); };
    double lo = 0.0, hi = top, best = 0.0, epsilon = 0.0;
    bool hit = false;
    // Bisection works because a larger tolerance can only remove splits, so the count never rises
    // with it. The cap ends the search when the count jumps over the target.
    for (int trial = 0; trial < 50; ++trial)
    {
        epsilon = (lo + hi) * 0.5;
        const int k = kept (epsilon);
        if (k == target)
        {
            hit = true;
            break;
        }
        if (k < target)
            best = hi = epsilon;
        else
            lo = epsilon;
    }
    if (! hit)
        epsilon = best;
    if (floor.has_value())
        while (kept (epsilon) > target && epsilon < top)
            epsilon = std::max (epsilon * 1.1, *floor);
    return epsilon;
}

/** One point per kept sample at time e + x f, with handles along its neighbours' chord
    (a third of it each side) except beside a flat stretch, where that side stays straight. */
std::vector<PitchPoint> smoothPoints (std::span<const CurveSample> s, const std::vector<int>& kept, double e, double f, bool clampTime)
{
    std::vector<PitchPoint> out;
    out.reserve (kept.size());
    for (size_t j = 0; j < kept.size(); ++j)
    {
        const bool isFirst = j == 0, isLast = j + 1 == kept.size();
        const int k = kept[j];
        // A missing neighbour is replaced by the point itself, so an end uses its single interval:
        // for samples at x 0 and 0.3 with f 1, hx is 0.15 and the handle 0.05.
        const int p = isFirst ? k : kept[j - 1];
        const int nx = isLast ? k : kept[j + 1];
        const double t = e + s[(size_t) k].x * f;
        PitchPoint point (clampTime ? std::clamp (t, 0.0, 1.0) : t, s[(size_t) k].y);
        // The test covers the dropped samples between the two kept ones as well, so a bump of 0.08
        // or more counts even if neither end shows it.
        const bool flatNext = isLast || isFlatRange (s, k, nx, 0.08);
        const bool flatPrev = ! isFirst && isFlatRange (s, p, k, 0.08);
        // Only time is scaled by f, since x runs over 0..1 of the stretch while y is already a
        // value.
        const double hx = p == nx ? 0.0 : (s[(size_t) nx].x - s[(size_t) p].x) / 2.0 * f;
        const double hy = p == nx ? 0.0 : (s[(size_t) nx].y - s[(size_t) p].y) / 2.0;
        if (! (isLast || flatNext))
        {
            point.hox = hx / 3.0;
            point.hoy = hy / 3.0;
        }
        if (! (isFirst || flatPrev))
        {
            point.hix = -hx / 3.0;
            point.hiy = -hy / 3.0;
        }
        // Broken only where one side is straight and the other curved, so the two handles no
        // longer mirror each other.
        point.broken = ! isFirst && ! isLast && (flatNext != flatPrev);
        out.push_back (point);
    }
    return out;
}
} // namespace

void markKeptPoints (std::span<const CurveSample> samples, int i0, int i1, double epsilon, std::vector<bool>& keepMask)
{
    while (i1 - i0 > 1)
    {
        int farthest = -1;
        double largest = -1.0;
        for (int i = i0 + 1; i < i1; ++i)
        {
            const double d = distanceToSegment (samples[(size_t) i], samples[(size_t) i0], samples[(size_t) i1]);
            if (d > largest)
            {
                largest = d;
                farthest = i;
            }
        }
        // Also returns when every distance was NaN, before farthest, still -1, could be used as an
        // index.
        if (! (largest > epsilon))
            return;
        keepMask[(size_t) farthest] = true;
        markKeptPoints (samples, i0, farthest, epsilon, keepMask);
        // The right half continues in this loop, so only left halves add recursion depth.
        i0 = farthest;
    }
}

int countKeptPoints (std::span<const CurveSample> samples, double epsilon)
{
    if (samples.size() < 2)
        return (int) samples.size();
    const auto mask = keepMaskAt (samples, epsilon);
    return (int) std::count (mask.begin(), mask.end(), true);
}

std::vector<int> keptPointIndices (std::span<const CurveSample> samples, double epsilon)
{
    std::vector<int> kept;
    const auto mask = keepMaskAt (samples, epsilon);
    for (size_t i = 0; i < mask.size(); ++i)
        if (mask[i])
            kept.push_back ((int) i);
    return kept;
}

bool isFlatRange (std::span<const CurveSample> samples, int from, int to, double threshold)
{
    if (from >= to)
        return true;
    const auto first = samples.begin() + from, last = samples.begin() + to + 1;
    const auto [lo, hi] = std::minmax_element (first, last, [] (const CurveSample& a, const CurveSample& b) { return a.y < b.y; });
    return hi->y - lo->y < threshold;
}

std::vector<PitchPoint> reducePointsToCount (std::span<const PitchPoint> points, int n)
{
    if (n >= (int) points.size())
        return { points.begin(), points.end() };
    std::vector<CurveSample> samples;
    samples.reserve (points.size());
    for (const auto& p : points)
        samples.push_back ({ p.t, p.value });
    // The target is at least 2 because both ends always stay. If distances above the top remain,
    // more than n points can be left.
    const double epsilon = searchTolerance (samples, std::max (n, 2), 1.0, 1e-4);
    std::vector<PitchPoint> out;
    for (const int k : keptPointIndices (samples, epsilon))
        out.emplace_back (points[(size_t) k].t, points[(size_t) k].value);
    return out;
}

std::vector<PitchPoint> reduceNotePitchPoints (const NoteData& note, int n)
{
    if (n >= (int) note.PP.size())
        return note.PP;
    constexpr int last = 500;
    std::vector<CurveSample> samples;
    samples.reserve (last + 1);
    for (int i = 0; i <= last; ++i)
    {
        const double x = (double) i / last;
        // A note shorter than 1e-4 gives a flat zero line, which reduces to its two ends.
        samples.push_back ({ x, note.len < 1e-4 ? 0.0 : note.pitchOffsetAt (note.start + x * note.len) });
    }
    const double epsilon = searchTolerance (samples, std::max (n, 2), 24.0, 0.001);
    return smoothPoints (samples, keptPointIndices (samples, epsilon), 0.0, 1.0, true);
}

void applySimplifyOptions (std::vector<PitchPoint>& points, bool removeBeziers, bool roundToSemitone)
{
    for (auto& p : points)
    {
        if (removeBeziers)
        {
            p.hix = p.hiy = p.hox = p.hoy = 0.0;
            p.broken = false;
        }
        if (roundToSemitone)
            p.value = std::round (p.value); // halves away from zero
    }
}

std::vector<PitchPoint> reducePointRun (const NoteData& note, const std::vector<int>& selected, int n, bool removeBeziers,
                                        bool roundToSemitone)
{
    const auto& curve = note.PP;
    // Only the front and back are checked and used as the bounds, so `selected` must be ascending.
    if (selected.empty() || n >= (int) selected.size() || selected.front() < 0 || selected.back() >= (int) curve.size())
        return curve;
    const int first = selected.front(), last = selected.back();
    const double e = curve[(size_t) first].t;
    // The minimum keeps the stretch from collapsing when both bounds share a time. For bounds at
    // 0.2 and 0.6, e is 0.2 and f 0.4, so x 0.5 samples the note at 0.4 of its length.
    const double f = std::max (0.001, curve[(size_t) last].t - e);
    constexpr int steps = 300;
    std::vector<CurveSample> samples;
    samples.reserve (steps + 1);
    for (int i = 0; i <= steps; ++i)
    {
        const double x = (double) i / steps;
        samples.push_back ({ x, note.len < 1e-4 ? 0.0 : note.pitchOffsetAt (note.start + note.len * (e + x * f)) });
    }
    // Without a floor the tolerance is not grown after the bisection.
    const double epsilon = searchTolerance (samples, n, 24.0, std::nullopt);
    auto run = smoothPoints (samples, keptPointIndices (samples, epsilon), e, f, false);
    // Applied to the run alone, so the points outside keep their handles and values.
    applySimplifyOptions (run, removeBeziers, roundToSemitone);

    // The run replaces both bounds too: with 10 points, bounds 3 and 7 and a run of 3, the result
    // has 3 + 3 + 2 = 8.
    std::vector<PitchPoint> out (curve.begin(), curve.begin() + first);
    out.insert (out.end(), run.begin(), run.end());
    out.insert (out.end(), curve.begin() + last + 1, curve.end());
    return out;
}

std::vector<LfoSegment> remapLfoAnchorsByTime (const std::vector<LfoSegment>& segments, const std::vector<PitchPoint>& before,
                                               const std::vector<PitchPoint>& after)
{
    const auto remap = [&] (int ai) {
        if (ai < 0 || ai >= (int) before.size())
            return -1;
        const double t = before[(size_t) ai].t;
        // The first match wins when several points share a time.
        for (size_t k = 0; k < after.size(); ++k)
            if (std::abs (after[k].t - t) <= 1e-6)
                return (int) k;
        return -1;
    };
    std::vector<LfoSegment> out;
    for (auto s : segments)
    {
        s.ai0 = remap (s.ai0);
        s.ai1 = remap (s.ai1);
        // Both anchors must survive. If times 0, 0.5, 1 become 0, 1, a segment on points 0 and 2
        // moves to 0 and 1, while one on 0 and 1 is dropped.
        if (s.ai0 >= 0 && s.ai1 >= 0)
            out.push_back (std::move (s));
    }
    return out;
}
