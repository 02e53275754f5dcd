#pragma once
#include "model/PitchPoint.h"

#include <algorithm>
#include <vector>

/** Expression and lane values (0..1) shown to the LFO dialog, which works in semitones. */
namespace vt::lfomap
{
inline double toDialog (double v) noexcept { return v * 12.0 - 6.0; }
inline double fromDialog (double y) noexcept { return std::clamp ((y + 6.0) / 12.0, 0.0, 1.0); }

/** Generated dialog points back into a curve's units: values through fromDialog, handle
    heights / 12; times as they are, or, for a lane (span > 0), first + span x t with the
    handle widths times span. */
inline std::vector<PitchPoint> pointsFromDialog (const std::vector<PitchPoint>& generated, double first = 0.0, double span = 0.0)
{
    std::vector<PitchPoint> out;
    out.reserve (generated.size());
    for (const auto& g : generated)
    {
        PitchPoint p (span > 0.0 ? first + span * g.t : g.t, fromDialog (g.value));
        p.hix = span > 0.0 ? g.hix * span : g.hix;
        p.hox = span > 0.0 ? g.hox * span : g.hox;
        p.hiy = g.hiy / 12.0;
        p.hoy = g.hoy / 12.0;
        p.broken = g.broken;
        out.push_back (p);
    }
    return out;
}

/** The points first..last of a curve replaced by the mapped generated points (fewer than two:
    the two anchors stay, nothing between them). */
inline std::vector<PitchPoint> spliceRange (const std::vector<PitchPoint>& points, int first, int last, const std::vector<PitchPoint>& mapped)
{
    std::vector<PitchPoint> out (points.begin(), points.begin() + first);
    if (mapped.size() < 2)
    {
        out.push_back (points[static_cast<size_t> (first)]);
        out.push_back (points[static_cast<size_t> (last)]);
    }
    else
        out.insert (out.end(), mapped.begin(), mapped.end());
    out.insert (out.end(), points.begin() + last + 1, points.end());
    return out;
}
} // namespace vt::lfomap
