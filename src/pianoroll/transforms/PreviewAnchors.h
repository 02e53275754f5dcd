#pragma once
#include "model/LfoAnchors.h"
#include "model/PitchPoint.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

/* LFO anchors across an LFO transform's previews
   -----------------------------------------------
   A preview rewrites a curve between two of its points, so the curve's other LFO segments,
   anchored to points by index (`ai0`, `ai1`), must follow their points by time. Points the
   preview takes out (those inside the range, or its ends when they are not tied) come back
   when the original curve is written again, and so must the anchors on them: a segment still
   where it was at launch takes its anchors from the launch copy, whose indices name points of
   the launch curve. */
namespace vt::transforms
{
/** The index in `to` of point `k` of `from`: k itself while it has the same time there, else
    the first point at that time; -1 when there is none (or k names no point). */
inline int followPoint (int k, const std::vector<PitchPoint>& from, const std::vector<PitchPoint>& to) noexcept
{
    k = vt::anchors::valid (k, from.size());
    if (k < 0)
        return -1;
    const double t = from[static_cast<std::size_t> (k)].t;
    if (static_cast<std::size_t> (k) < to.size() && std::abs (to[static_cast<std::size_t> (k)].t - t) <= 1e-6)
        return k;
    return vt::anchors::indexAtTime (to, t);
}

/** Re-anchors the segments of one curve (those `onCurve` accepts) from the curve `now` to the
    curve `next` (sorted by time). A segment with the same times as one of `launch` (the
    segments at launch, anchored on `launchPoints`) takes that one's anchors; the others follow
    their own points from `now`. */
template <typename Segment, typename OnCurve>
void followAcrossPreview (std::vector<Segment>& segments, const std::vector<PitchPoint>& now, const std::vector<Segment>& launch,
                          const std::vector<PitchPoint>& launchPoints, const std::vector<PitchPoint>& next, OnCurve onCurve)
{
    for (auto& s : segments)
    {
        if (! onCurve (s))
            continue;
        const auto was = std::find_if (launch.begin(), launch.end(),
                                       [&s, &onCurve] (const Segment& l) { return onCurve (l) && l.t0 == s.t0 && l.t1 == s.t1; });
        if (was != launch.end())
        {
            s.ai0 = followPoint (was->ai0, launchPoints, next);
            s.ai1 = followPoint (was->ai1, launchPoints, next);
        }
        else
        {
            s.ai0 = followPoint (s.ai0, now, next);
            s.ai1 = followPoint (s.ai1, now, next);
        }
    }
}

/** A curve sorted by time as the store keeps it. */
inline std::vector<PitchPoint> sortedByTime (std::vector<PitchPoint> points)
{
    std::stable_sort (points.begin(), points.end(), [] (const PitchPoint& a, const PitchPoint& b) { return a.t < b.t; });
    return points;
}
} // namespace vt::transforms
