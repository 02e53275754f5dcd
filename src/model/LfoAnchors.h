#pragma once

#include "model/LfoSegment.h"
#include "model/PitchPoint.h"

#include <cmath>

#include <cstddef>
#include <vector>

/* Bookkeeping of LFO anchor indices (`ai0`, `ai1`): the indices of the curve
   points a segment starts and ends on. An anchor that does not name a point of
   the curve (stale after a sort, merge, bake or split, or read from a document)
   means "no anchor" and is never used as an index. */
namespace vt::anchors
{
/** The anchor itself when it names one of `count` points, else -1. */
constexpr int valid (int ai, std::size_t count) noexcept
{
    return ai >= 0 && static_cast<std::size_t> (ai) < count ? ai : -1;
}

/** Sets every anchor that names no point of a curve of `count` points to -1. */
template <typename Segment>
void clearInvalid (std::vector<Segment>& segments, std::size_t count) noexcept
{
    for (auto& s : segments)
    {
        s.ai0 = valid (s.ai0, count);
        s.ai1 = valid (s.ai1, count);
    }
}

/** The index of the first point of `points` at time t (within 1e-6), else -1. */
int indexAtTime (const std::vector<PitchPoint>& points, double t) noexcept;

/** A curve's points were replaced (`before` to `after`, say by inserted points or a sort):
    each anchor follows the point it named to where `after` holds a point at that point's
    time; an anchor whose point is gone (or that named none) becomes -1. */
template <typename Segment>
void remapByTime (std::vector<Segment>& segments, const std::vector<PitchPoint>& before, const std::vector<PitchPoint>& after) noexcept
{
    const auto follow = [&] (int ai) {
        const int k = valid (ai, before.size());
        return k < 0 ? -1 : indexAtTime (after, before[static_cast<std::size_t> (k)].t);
    };
    for (auto& s : segments)
    {
        s.ai0 = follow (s.ai0);
        s.ai1 = follow (s.ai1);
    }
}

/** A point was inserted at `position` into a curve that had `countBefore`
    points: anchors at or after it move up by one. */
void shiftForInsert (std::vector<LfoSegment>& segments, int position, std::size_t countBefore) noexcept;

/** The point `index` was removed from a curve that had `countBefore` points:
    segments anchored on it are erased, anchors above it move down by one. */
void fixForRemove (std::vector<LfoSegment>& segments, int index, std::size_t countBefore);
} // namespace vt::anchors
