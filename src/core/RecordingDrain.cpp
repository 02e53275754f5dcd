/*
 * Empties the queue of finished notes and the ring of controller points into the sketch, with both
 * drains sharing one undo step. Each drain calls open just before a change, so one that finds
 * nothing usable leaves the history alone. close must follow the drains: it readies the step
 * object for the next round and keeps the token that the next open compares.
 */
#include "core/RecordingDrain.h"

#include "core/VeltrancioAudioProcessor.h"

#include <cmath>
#include <map>
#include <utility>

namespace vt::core
{
void RecordingUndoStep::open (SketchStore& store, std::uint32_t pass)
{
    if (openThisDrain)
        return;
    // Set before the early return, so that close takes the new token also when this drain joins
    // the held step.
    openThisDrain = true;
    if (held && pass != 0 && pass == heldPass && store.getUndoToken() == heldToken)
        return; // the pass's step is still the newest: this drain adds to it
    store.pushUndoSnapshot();
    held = true;
    heldPass = pass;
}

void RecordingUndoStep::close (const SketchStore& store)
{
    // A drain that changed nothing keeps the old token; taking the current one would pass off an
    // edit made in between as the pass's own step.
    if (std::exchange (openThisDrain, false))
        heldToken = store.getUndoToken();
}

std::vector<int> drainRecordedNotes (VeltrancioAudioProcessor& p, RecordingUndoStep& step, std::uint32_t pass)
{
    std::vector<int> ids;
    auto& store = p.sketchStore;
    NoteData note;
    while (p.popRecordedNote (note))
    {
        // Zero and negative lengths are dropped too; the pop has already consumed the entry.
        if (! std::isfinite (note.start) || ! std::isfinite (note.len) || note.len <= 0.0)
            continue;
        step.open (store, pass);
        ids.push_back (store.insertNote (std::move (note)));
    }
    return ids;
}

int drainRecordedLanePoints (VeltrancioAudioProcessor& p, RecordingUndoStep& step, std::uint32_t pass)
{
    const int size = VeltrancioAudioProcessor::lanePointRingSize;
    int read = p.lanePointReadIndex.load (std::memory_order_relaxed);
    if (read == p.lanePointWriteIndex.load (std::memory_order_acquire))
        return 0; // the lane map is built only when there is something to place

    auto& store = p.sketchStore;
    std::map<std::pair<int, int>, int> laneFor;
    for (const auto& lane : store.getLanes())
        laneFor.emplace (std::make_pair (lane.cc, lane.ch), lane.id); // the first lane of a pair wins

    int inserted = 0;
    while (read != p.lanePointWriteIndex.load (std::memory_order_acquire))
    {
        const LanePointRecord record = p.lanePointRing[static_cast<size_t> (read)];
        // Slot 4095 is followed by 0. The index moves on before the lane lookup, so a dropped
        // point frees its slot as well.
        read = (read + 1) % size;
        p.lanePointReadIndex.store (read, std::memory_order_release);
        const auto lane = laneFor.find ({ record.controllerKey, record.channel });
        if (lane == laneFor.end() || ! std::isfinite (record.beat) || ! std::isfinite (record.value))
            continue;
        step.open (store, pass);
        store.addLanePoint (lane->second, record.beat, record.value);
        ++inserted;
    }
    return inserted;
}
} // namespace vt::core
