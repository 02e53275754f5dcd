#include "pianoroll/transforms/PointReduction.h"

#include "core/model/SegmentDistance.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
double distanceToSegment (const CurveSample& p, const CurveSample& a, const CurveSample& b) noexcept
{
    return ::distanceToSegment (p.x, p.y, a.x, a.y, b.x, b.y);
}

std::vector<bool> keepMaskAt (std::span<const CurveSample> samples, double epsilon)
{
    std::vector<bool> mask (samples.size(), false);
    if (samples.empty())
        return mask;
    mask.front() = true;
    mask.back() = true;
    markKeptPoints (samples, 0, (int) samples.size() - 1, epsilon, mask);
    return mask;
}

/** The tolerance that keeps `target` samples, by bisection of 0..top; when no trial hits it,
    the last one that kept fewer. With a floor, a tolerance that still keeps too many grows by
    10 % (at least to the floor) until it keeps few enough or reaches the top. */
double searchTolerance (std::span<const CurveSample> samples, int target, double top, std::optional<double> floor)
{
    double lo = 0.0, hi = top, best = 0.0, epsilon = 0.0;
    bool hit = false;
    for (int trial = 0; trial < 50; ++trial)
    {
        epsilon = (lo + hi) * 0.5;
        const int kept = countKeptPoints (samples, epsilon);
        if (kept == target)
        {
            hit = true;
            break;
        }
        if (kept < target)
            best = hi = epsilon;
        else
            lo = epsilon;
    }
    if (! hit)
        epsilon = best;
    if (floor.has_value())
        while (countKeptPoints (samples, epsilon) > target && epsilon < top)
            epsilon = std::max (epsilon * 1.1, *floor);
    return epsilon;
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
        if (! (largest > epsilon))
            return;
        keepMask[(size_t) farthest] = true;
        markKeptPoints (samples, i0, farthest, epsilon, keepMask);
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
        samples.push_back ({ x, note.len < 1e-4 ? 0.0 : note.pitchOffsetAt (note.start + x * note.len) });
    }
    const double epsilon = searchTolerance (samples, std::max (n, 2), 24.0, 0.001);
    const auto kept = keptPointIndices (samples, epsilon);

    std::vector<PitchPoint> out;
    out.reserve (kept.size());
    for (size_t j = 0; j < kept.size(); ++j)
    {
        const bool isFirst = j == 0, isLast = j + 1 == kept.size();
        const int k = kept[j];
        const int p = isFirst ? k : kept[j - 1];
        const int nx = isLast ? k : kept[j + 1];
        const auto& s = samples;
        PitchPoint point (std::clamp (s[(size_t) k].x, 0.0, 1.0), s[(size_t) k].y);
        // Smooth handles along the neighbours' chord; a flat stretch keeps its side straight.
        const bool flatNext = isLast || isFlatRange (s, k, nx, 0.08);
        const bool flatPrev = ! isFirst && isFlatRange (s, p, k, 0.08);
        const double hx = p == nx ? 0.0 : (s[(size_t) nx].x - s[(size_t) p].x) / 2.0;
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
        point.broken = ! isFirst && ! isLast && (flatNext != flatPrev);
        out.push_back (point);
    }
    return out;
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
