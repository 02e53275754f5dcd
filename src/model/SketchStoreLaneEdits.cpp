#include "model/LfoAnchors.h"
#include "model/SketchStore.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace
{
constexpr std::uint32_t lanePalette[8] = { 0xff22c55e, 0xfff59e0b, 0xff8b5cf6, 0xffec4899,
                                           0xff06b6d4, 0xffef4444, 0xff3b82f6, 0xffa3e635 };

void sortByTime (std::vector<PitchPoint>& points)
{
    std::sort (points.begin(), points.end(), [] (const PitchPoint& a, const PitchPoint& b) { return a.t < b.t; });
}
} // namespace

int SketchStore::addLane (int cc, const juce::String& name)
{
    const EditLock lock (*this);
    CCLane lane;
    lane.cc = cc;
    lane.ch = 1;
    lane.name = name;
    lane.color = lanePalette[lanes.size() % 8];
    lane.defVal = 0.5;
    lane.lastSentValue = -1;
    const int id = assignNewLaneIdLocked (lane);
    lanes.push_back (std::move (lane));
    lanesChangedLocked();
    return id;
}

std::vector<LanePointRef> SketchStore::findLanePointsInRange (int laneId, double t0, double t1) const
{
    std::vector<LanePointRef> refs;
    const std::lock_guard lock (mutex);
    for (const auto& l : lanes)
        if (l.id == laneId)
        {
            for (std::size_t i = 0; i < l.CCP.size(); ++i)
                if (t0 <= l.CCP[i].t && l.CCP[i].t <= t1)
                    refs.push_back ({ static_cast<int> (i), l.CCP[i].t });
            break;
        }
    return refs;
}

void SketchStore::moveLanePointsWithNotes (int laneId, const std::vector<LanePointRef>& refs, double previousOffset,
                                           double newOffset)
{
    if (std::isnan (previousOffset) || std::isnan (newOffset))
        return;
    const EditLock lock (*this);
    auto* lane = findLaneLocked (laneId);
    if (lane == nullptr)
        return;

    auto& pts = lane->CCP;
    // A point moved for one reference may land where a later reference looks
    // for its own point; each point moves at most once per step.
    std::vector<bool> moved (pts.size(), false);
    for (const auto& r : refs)
    {
        // Where the previous step put the point: a point held at beat 0 while
        // the drag went further left is still found when the drag comes back.
        const double from = std::max (r.t + previousOffset, 0.0);
        for (std::size_t i = 0; i < pts.size(); ++i)
            if (! moved[i] && std::abs (pts[i].t - from) <= 1e-9)
            {
                pts[i].t = std::max (r.t + newOffset, 0.0);
                moved[i] = true;
                break;
            }
    }
    sortByTime (pts);

    const double diff = newOffset - previousOffset;
    if (std::abs (diff) > 1e-12)
    {
        // A span follows its anchor point by the distance that point really
        // moved this step (points stop at beat 0), so a drag past the start and
        // back leaves span and generated points where they were.
        const auto shiftOf = [&] (int ai) -> std::optional<double> {
            if (ai < 0)
                return std::nullopt;
            for (const auto& r : refs)
                if (r.index == ai)
                    return std::max (r.t + newOffset, 0.0) - std::max (r.t + previousOffset, 0.0);
            return std::nullopt;
        };
        for (auto& seg : lane->CCLFO)
        {
            const auto shift0 = shiftOf (vt::anchors::valid (seg.ai0, pts.size()));
            const auto shift1 = shiftOf (vt::anchors::valid (seg.ai1, pts.size()));
            if (shift0)
                seg.t0 = std::max (seg.t0 + *shift0, 0.0);
            if (shift1)
                seg.t1 = std::max (seg.t1 + *shift1, 0.0);
            if (shift0 || shift1)
            {
                const double shift = shift0 ? *shift0 : *shift1;
                for (auto& g : seg.GP)
                    g.t = std::max (g.t + shift, 0.0);
            }
        }
    }
    lanesChangedLocked();
}

void SketchStore::moveLanePoint (int laneId, int index, double t, double v)
{
    if (std::isnan (t) || std::isnan (v))
        return;
    const EditLock lock (*this);
    auto* lane = findLaneLocked (laneId);
    if (lane == nullptr || index < 0 || static_cast<std::size_t> (index) >= lane->CCP.size())
        return;
    // The lane stays in time order: the point keeps 0.001 beat inside its neighbours, and
    // keeps its time when they leave no room.
    const auto i = static_cast<std::size_t> (index);
    const double lo = i > 0 ? lane->CCP[i - 1].t + 0.001 : 0.0;
    const double hi = i + 1 < lane->CCP.size() ? lane->CCP[i + 1].t - 0.001 : std::numeric_limits<double>::max();
    auto& p = lane->CCP[i];
    if (lo <= hi)
        p.t = std::clamp (t, lo, hi);
    p.value = std::clamp (v, 0.0, 1.0);
    lanesChangedLocked();
}

void SketchStore::removeLanePoint (int laneId, int index)
{
    const EditLock lock (*this);
    auto* lane = findLaneLocked (laneId);
    if (lane == nullptr || index < 0 || static_cast<std::size_t> (index) >= lane->CCP.size())
        return;
    vt::anchors::fixForRemove (lane->CCLFO, index, lane->CCP.size());
    lane->CCP.erase (lane->CCP.begin() + index);
    lanesChangedLocked();
}

void SketchStore::remapLaneLfoAnchors (int laneId, const std::vector<PitchPoint>& newPoints)
{
    const EditLock lock (*this);
    auto* lane = findLaneLocked (laneId);
    if (lane == nullptr)
        return;

    const auto& cur = lane->CCP;
    const auto remap = [&] (int ai) {
        if (vt::anchors::valid (ai, cur.size()) < 0 || newPoints.empty())
            return -1;
        const double t = cur[static_cast<std::size_t> (ai)].t;
        for (std::size_t k = 0; k < newPoints.size(); ++k)
            if (std::abs (newPoints[k].t - t) <= 1e-6)
                return static_cast<int> (k);
        return -1;
    };

    auto& segs = lane->CCLFO;
    for (auto i = segs.size(); i-- > 0;)
    {
        const int a0 = remap (segs[i].ai0);
        const int a1 = remap (segs[i].ai1);
        if (a0 >= 0 && a1 >= 0)
        {
            segs[i].ai0 = a0;
            segs[i].ai1 = a1;
        }
        else
            segs.erase (segs.begin() + static_cast<std::ptrdiff_t> (i));
    }
    lane->CCP = newPoints;
    lanesChangedLocked();
}
