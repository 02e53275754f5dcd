/*
 * Keeps join settings usable and merges the edited expression curves of several notes into one
 * curve over the joined note. Points go from each member's own 0..1 time to beats and then to the
 * joined note's 0..1, before sorting and closing the ends.
 */
#include "generators/algorithms/JoinMerge.h"

#include <algorithm>
#include <cmath>

JoinSettings JoinSettings::clamped() const
{
    JoinSettings j = *this;
    j.transitionLength = std::isfinite (transitionLength) ? std::clamp (transitionLength, 0.01, 4.0) : 0.5;
    j.randomMin = std::isfinite (randomMin) ? std::clamp (randomMin, 0.01, 4.0) : 0.01;
    // Uses the minimum already clamped above, so the order matters: a minimum of 3 with a maximum
    // of 1 gives 3 for both.
    j.randomMax = std::isfinite (randomMax) ? std::clamp (randomMax, j.randomMin, 4.0) : std::max (1.0, j.randomMin);
    return j;
}

std::optional<std::vector<PitchPoint>> mergeCurveForJoin (JoinCurve which, double start, double length,
                                                          const std::vector<NoteData>& members)
{
    if (! (length > 0.0) || ! std::isfinite (length) || ! std::isfinite (start))
        return std::nullopt;
    std::vector<PitchPoint> merged;
    for (const auto& m : members)
    {
        const bool edited = which == JoinCurve::pressure ? m.prEd : which == JoinCurve::slide ? m.slEd : m.paEd;
        const auto& curve = which == JoinCurve::pressure ? m.PressP : which == JoinCurve::slide ? m.SlideP : m.PanP;
        if (! edited)
            continue;
        for (const auto& p : curve)
        {
            PitchPoint q = p;
            // For a join at beat 4 of length 4, the middle of a member at beat 6 of length 2 lands
            // at (1 + 6 - 4) / 4 = 0.75. Handle widths shrink by the same 2 / 4, while handle
            // heights stay, since values are not rescaled.
            q.t = std::clamp ((m.len * p.t + m.start - start) / length, 0.0, 1.0);
            q.hix = p.hix * m.len / length;
            q.hox = p.hox * m.len / length;
            merged.push_back (q);
        }
    }
    if (merged.empty())
        return std::nullopt;
    // Stable, so where one member ends and the next begins at the same time, their points keep the
    // members' order.
    std::stable_sort (merged.begin(), merged.end(), [] (const PitchPoint& a, const PitchPoint& b) { return a.t < b.t; });
    if (merged.front().t > 0.001)
        merged.insert (merged.begin(), PitchPoint (0.0, merged.front().value));
    if (merged.back().t < 0.999)
        merged.push_back (PitchPoint (1.0, merged.back().value));
    return merged;
}
