/*
 * Builds the previewed pitch curve from the original points and the generated ones, leaving both
 * inputs unchanged.
 */
#include "pianoroll/transforms/PitchLfoCurve.h"

#include <cstddef>

namespace vt::roll
{
namespace
{
bool anyHandle (const PitchPoint& p) noexcept
{
    return p.hix != 0.0 || p.hiy != 0.0 || p.hox != 0.0 || p.hoy != 0.0;
}
} // namespace

std::vector<PitchPoint> buildLfoPreviewCurve (const std::vector<PitchPoint>& original, int first, int last,
                                              const std::vector<PitchPoint>& generated, bool tied)
{
    const int count = static_cast<int> (original.size());
    // first == last is accepted; the range is then a single point.
    if (first < 0 || last >= count || first > last)
        return original;
    const auto f = static_cast<std::size_t> (first), l = static_cast<std::size_t> (last);
    std::vector<PitchPoint> out (original.begin(), original.begin() + first);
    if (tied)
    {
        // The anchors keep their own time, value and outward handles; only the handles facing the
        // range come from the generated curve.
        PitchPoint start = original[f];
        PitchPoint end = original[l];
        if (! generated.empty())
        {
            start.hox = generated.front().hox;
            start.hoy = generated.front().hoy;
            start.broken = start.broken || anyHandle (generated.front());
            end.hix = generated.back().hix;
            end.hiy = generated.back().hiy;
            end.broken = end.broken || anyHandle (generated.back());
        }
        const double a = start.t, b = end.t;
        out.push_back (start);
        // Generated points within 0.001 of an anchor are left out, as the anchor stands there
        // already. With 5 originals, first 1, last 3 and 4 generated points, two of them on the
        // anchors, the result has 1 + 1 + 2 + 1 + 1 = 6.
        for (const auto& g : generated)
            if (a + 0.001 < g.t && g.t < b - 0.001)
                out.push_back (g);
        out.push_back (end);
    }
    else
        out.insert (out.end(), generated.begin(), generated.end());
    out.insert (out.end(), original.begin() + last + 1, original.end());
    return out;
}
} // namespace vt::roll
