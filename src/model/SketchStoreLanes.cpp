#include "model/LfoAnchors.h"
#include "model/SketchStore.h"
#include "model/SketchLimits.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
std::uint64_t packLastSent (std::uint32_t generation, std::int32_t value) noexcept
{
    return (static_cast<std::uint64_t> (generation) << 32) | static_cast<std::uint32_t> (value);
}

std::int32_t unpackLastSent (std::uint64_t packed, std::uint32_t generation) noexcept
{
    if (static_cast<std::uint32_t> (packed >> 32) != generation)
        return -1;
    return static_cast<std::int32_t> (static_cast<std::uint32_t> (packed & 0xffffffffu));
}

/** The k-th lane (0-based) with this id, cc and channel in the list, or -1. */
int findMatchingLane (const std::vector<CCLane>& list, const CCLane& lane, int occurrence) noexcept
{
    int seen = 0;
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        const auto& l = list[i];
        if (l.id == lane.id && l.cc == lane.cc && l.ch == lane.ch && seen++ == occurrence)
            return static_cast<int> (i);
    }
    return -1;
}
} // namespace

CCLane* SketchStore::findLaneLocked (int laneId) noexcept
{
    for (auto& l : lanes)
        if (l.id == laneId)
            return &l;
    return nullptr;
}

int SketchStore::assignNewLaneIdLocked (CCLane& lane) noexcept
{
    if (nextLaneId < std::numeric_limits<int>::max())
    {
        lane.id = nextLaneId++;
        return lane.id;
    }
    // The counter has run out, which only a document with huge lane ids can
    // cause: take the lowest positive id no lane has rather than overflow.
    int id = 1;
    while (std::any_of (lanes.begin(), lanes.end(), [id] (const CCLane& l) { return l.id == id; }))
        ++id;
    lane.id = id;
    return id;
}

void SketchStore::syncLastSentLocked() const
{
    // The published lane copy mirrors `lanes` one to one (every lane change
    // republishes); the bound only guards against a change that forgot to.
    const LaneSnapshot& live = lanesOut.latest();
    const auto generation = laneResetGeneration.load();
    for (std::size_t i = 0; i < std::min (lanes.size(), live.lanes.size()); ++i)
        lanes[i].lastSentValue = unpackLastSent (live.lastSent[i].load(), generation);
}

void SketchStore::lanesChangedLocked()
{
    if (publishedNoteBytes > sketchBound || vt::sketch_limits::sketchBytes ({}, lanes) > sketchBound - publishedNoteBytes)
    {
        lanes = lanesOut.latest().lanes;
        refusedEdits.fetch_add (1);
        return;
    }
    laneChangeCounter.fetch_add (1);
    // What the audio side really sent for a lane carries over to the same lane
    // (same id, controller and channel) in the new copy; a lane it has not
    // sent for starts at -1, so its next sample is always sent. (A stale value
    // restored from an undo step would make the repeat filter skip a send.)
    const LaneSnapshot& old = lanesOut.latest();
    const auto generation = laneResetGeneration.load();

    auto snap = lanesOut.spare();
    if (snap == nullptr)
        snap = std::make_unique<LaneSnapshot>();
    snap->version = ++lanesPublished;
    snap->lanes = lanes;
    snap->lastSent = std::make_unique<std::atomic<std::uint64_t>[]> (lanes.size());

    for (std::size_t i = 0; i < lanes.size(); ++i)
    {
        int occurrence = 0;
        for (std::size_t j = 0; j < i; ++j)
            if (lanes[j].id == lanes[i].id && lanes[j].cc == lanes[i].cc && lanes[j].ch == lanes[i].ch)
                ++occurrence;
        const int from = findMatchingLane (old.lanes, lanes[i], occurrence);
        const std::int32_t value = from >= 0 ? unpackLastSent (old.lastSent[static_cast<std::size_t> (from)].load(), generation)
                                             : -1;
        lanes[i].lastSentValue = value;
        snap->lanes[i].lastSentValue = value;
        snap->lastSent[i].store (packLastSent (generation, value));
    }
    lanesOut.publish (std::move (snap));
}

void SketchStore::setLanes (const std::vector<CCLane>& newLanes)
{
    const EditLock lock (*this);
    setLanesLocked (newLanes);
    lanesChangedLocked();
}

void SketchStore::setLanesLocked (std::vector<CCLane> newLanes)
{
    namespace limits = vt::sketch_limits;
    limits::trimToLimits (newLanes);
    const auto noteBytes = limits::sketchBytes (notesLocked(), {});
    limits::trimToBudget (newLanes, sketchBound - std::min (noteBytes, sketchBound));
    lanes = std::move (newLanes);
    for (const auto& l : lanes)
        if (l.id >= nextLaneId && l.id < std::numeric_limits<int>::max())
            nextLaneId = l.id + 1;
}

std::vector<CCLane> SketchStore::getLanes() const
{
    const std::lock_guard lock (mutex);
    syncLastSentLocked();
    return lanes;
}

std::optional<CCLane> SketchStore::findLane (int laneId) const
{
    const std::lock_guard lock (mutex);
    syncLastSentLocked();
    for (const auto& l : lanes)
        if (l.id == laneId)
            return l;
    return std::nullopt;
}

void SketchStore::addLanePoint (int laneId, double t, double value)
{
    // A point without a time has no place in the sorted lane.
    if (std::isnan (t))
        return;
    const EditLock lock (*this);
    auto* lane = findLaneLocked (laneId);
    if (lane == nullptr)
        return;
    const double v = std::isnan (value) ? 0.5 : std::clamp (value, 0.0, 1.0);
    const auto pos = std::find_if (lane->CCP.begin(), lane->CCP.end(), [t] (const PitchPoint& p) { return ! (p.t < t); });
    const auto n = static_cast<int> (pos - lane->CCP.begin());
    // Stale anchors become "none" first, so the shift never makes one name a point.
    vt::anchors::shiftForInsert (lane->CCLFO, n, lane->CCP.size());
    lane->CCP.insert (pos, PitchPoint (t, v));
    lanesChangedLocked();
}

void SketchStore::removeLane (int laneId)
{
    const EditLock lock (*this);
    const auto removed = std::erase_if (lanes, [laneId] (const CCLane& l) { return l.id == laneId; });
    if (removed > 0)
        lanesChangedLocked();
}

// ---- audio side ----

const LaneSnapshot& SketchStore::audioLaneSnapshot() noexcept
{
    const LaneSnapshot& snap = lanesOut.acquire();
    // Compared by version: a retired copy may come back refilled at the same address.
    if (snap.version == audioLanesVersion)
        return snap;

    // A newer copy: each lane takes what was sent for the same lane (same id, controller
    // and channel, counting repeats in order) in the copy held until now; a new lane -1.
    // The old copy's values are final: only this thread writes them.
    const auto generation = laneResetGeneration.load();
    const auto same = [] (const AudioLaneSent& a, const CCLane& l) { return a.id == l.id && a.cc == l.cc && a.ch == l.ch; };
    const std::size_t count = std::min (snap.lanes.size(), audioSent.size());
    for (std::size_t i = 0; i < count; ++i)
    {
        const CCLane& lane = snap.lanes[i];
        std::size_t occurrence = 0;
        for (std::size_t j = 0; j < i; ++j)
            occurrence += same (audioSentNext[j], lane) ? 1 : 0;
        std::int32_t value = -1;
        for (std::size_t k = 0, seen = 0; k < audioSentCount; ++k)
            if (same (audioSent[k], lane) && seen++ == occurrence)
            {
                value = audioSent[k].value;
                break;
            }
        audioSentNext[i] = { lane.id, lane.cc, lane.ch, value };
        snap.lastSent[i].store (packLastSent (generation, value));
    }
    std::copy_n (audioSentNext.begin(), count, audioSent.begin());
    audioSentCount = count;
    audioLanesVersion = snap.version;
    return snap;
}

int SketchStore::sampleLanesAt (double beat, std::span<LaneSample> out) noexcept
{
    const LaneSnapshot& snap = audioLaneSnapshot();
    const auto generation = laneResetGeneration.load();
    const std::size_t count = std::min (snap.lanes.size(), out.size());
    for (std::size_t i = 0; i < count; ++i)
    {
        const CCLane& lane = snap.lanes[i];
        const auto lastSent = i < audioSentCount ? audioSent[i].value : unpackLastSent (snap.lastSent[i].load(), generation);
        out[i] = LaneSample { lane.id, lane.cc, lane.ch, lane.valueAt (beat), lastSent };
    }
    return static_cast<int> (count);
}

void SketchStore::setLaneLastSentValue (int laneId, int value) noexcept
{
    const LaneSnapshot& snap = audioLaneSnapshot();
    const auto generation = laneResetGeneration.load();
    for (std::size_t i = 0; i < snap.lanes.size(); ++i)
        if (snap.lanes[i].id == laneId)
        {
            if (i < audioSentCount)
                audioSent[i].value = value;
            // For the message side's readers.
            snap.lastSent[i].store (packLastSent (generation, value));
            return;
        }
}

void SketchStore::resetLaneLastSentValues() noexcept
{
    for (auto& sent : audioSent)
        sent.value = -1;
    laneResetGeneration.fetch_add (1);
}
