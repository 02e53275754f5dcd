#pragma once
#include "core/model/CCLane.h"
#include "core/model/NoteData.h"

#include <cstdint>
#include <vector>

/** The roll's detached copy of the sketch: painting and hit tests read only this. */
struct RollSketchCopy
{
    std::vector<NoteData> notes;
    std::vector<CCLane> ccLanes;
    std::int64_t lastSeenChangeCount = -1;     ///< the store's note counter at the last copy
    std::int64_t lastSeenLaneChangeCount = -1; ///< the store's lane counter at the last copy
};

namespace vt::roll
{
/** Brings the copy up to date from a source offering changeCounter(), laneChangeCounter(),
    copyNotes() and copyLanes() (each copy takes the source's lock for that copy only).
    Copies only what moved; stores the counters read before copying, so an edit landing
    during the copy is copied again next time. Returns true when anything was copied. */
template <typename Source>
bool syncSketchCopy (RollSketchCopy& copy, Source& source)
{
    bool copied = false;
    const std::int64_t c = source.changeCounter();
    if (c != copy.lastSeenChangeCount)
    {
        copy.notes = source.copyNotes();
        copy.lastSeenChangeCount = c;
        copied = true;
    }
    const std::int64_t lc = source.laneChangeCounter();
    if (lc != copy.lastSeenLaneChangeCount || copied)
    {
        copy.ccLanes = source.copyLanes();
        copy.lastSeenLaneChangeCount = lc;
        copied = true;
    }
    return copied;
}
} // namespace vt::roll
