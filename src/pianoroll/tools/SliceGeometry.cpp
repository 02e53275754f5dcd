/*
 * Works out in pixels where a drawn line cuts notes and hands the cuts back as beats.
 * findSliceCuts refuses unusable lines, skips notes beside the line's horizontal span and picks a
 * method per note: exact clipping without pitch points, sampling along the curve with them. Both
 * methods treat the line as a + t d, with t running from 0 to 1.
 */
#include "pianoroll/tools/SliceGeometry.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vt::roll
{
namespace
{
/** Narrows [g, f] to where p + t d lies within [lo, hi]; false when the line misses. */
bool clipAxis (float p, float d, float lo, float hi, float& g, float& f) noexcept
{
    // A line nearly parallel to this axis would divide by almost zero; it lies within the bounds
    // for its whole length or not at all.
    if (std::abs (d) < 0.001f)
        return lo <= p && p <= hi;
    const float t0 = (lo - p) / d, t1 = (hi - p) / d;
    g = std::max (g, std::min (t0, t1));
    f = std::min (f, std::max (t0, t1));
    return g <= f;
}

std::optional<double> plainCrossing (const NoteData& n, const RollGeometry& geo, juce::Point<float> a, juce::Point<float> d)
{
    const float noteX = geo.beatToX (n.start), noteEndX = geo.beatToX (n.getEnd());
    const float rowTop = geo.pitchToY (n.nn), r = geo.rowHeight();
    float g = 0.0f, f = 1.0f;
    if (! clipAxis (a.x, d.x, noteX, noteEndX, g, f) || ! clipAxis (a.y, d.y, rowTop, rowTop + r, g, f))
        return std::nullopt;
    // The middle of the clipped piece: inside from t = 0.2 to t = 0.6, the cut falls at t = 0.4.
    return geo.xToBeat (a.x + d.x * (g + f) * 0.5f);
}

std::optional<double> curveCrossing (const NoteData& n, const RollGeometry& geo, juce::Point<float> a, juce::Point<float> d, float lengthSquared)
{
    const float noteX = geo.beatToX (n.start), w = geo.beatToX (n.getEnd()) - noteX;
    const float rowTop = geo.pitchToY (n.nn), r = geo.rowHeight();
    // About one sample every 3 px, with at least 16 steps: a 90 px note gets 30, a 40 px note 16.
    const int count = std::max (16, static_cast<int> (w / 3.0f));
    std::optional<double> best;
    float bestDistance = 0.0f;
    for (int i = 0; i <= count; ++i)
    {
        const double frac = static_cast<double> (i) / count;
        const double offset = n.len < 0.0001 ? 0.0 : n.pitchOffsetAt (n.start + n.len * frac);
        const float sx = noteX + w * static_cast<float> (frac);
        const float sy = rowTop + r * 0.5f - r * static_cast<float> (offset);
        // The point of the line nearest to this sample, held between the line's ends. The division
        // relies on findSliceCuts having refused lines under 1 px.
        const float u = std::clamp (((sy - a.y) * d.y + (sx - a.x) * d.x) / lengthSquared, 0.0f, 1.0f);
        const float px = a.x + u * d.x, py = a.y + u * d.y;
        const float vertical = std::abs (py - sy);
        // A sample counts only if that point is under 3 px away sideways and under half a row
        // vertically; on a tie the earlier sample stays.
        if (std::abs (px - sx) < 3.0f && vertical < r * 0.5f && (! best || vertical < bestDistance))
        {
            best = geo.xToBeat (px);
            bestDistance = vertical;
        }
    }
    return best;
}
} // namespace

std::vector<std::pair<int, double>> findSliceCuts (const std::vector<NoteData>& notes, const RollGeometry& geo,
                                                   juce::Point<float> a, juce::Point<float> b)
{
    std::vector<std::pair<int, double>> cuts;
    const auto d = b - a;
    const float lengthSquared = d.x * d.x + d.y * d.y;
    if (! std::isfinite (lengthSquared) || lengthSquared < 1.0f)
        return cuts;
    const float minX = std::min (a.x, b.x), maxX = std::max (a.x, b.x);
    for (const auto& n : notes)
    {
        if (geo.beatToX (n.getEnd()) < minX - 2.0f || geo.beatToX (n.start) > maxX + 2.0f)
            continue;
        const auto c = n.PP.empty() ? plainCrossing (n, geo, a, d) : curveCrossing (n, geo, a, d, lengthSquared);
        // With 0.05 beat kept free at both ends, a note of 0.1 beat or less is never cut.
        if (c && *c > n.start + 0.05 && *c < n.getEnd() - 0.05)
            cuts.push_back ({ n.id, *c });
    }
    return cuts;
}
} // namespace vt::roll
