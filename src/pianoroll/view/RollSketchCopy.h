#pragma once
#include "model/CCLane.h"
#include "model/NoteData.h"

#include <cstdint>
#include <utility>
#include <vector>

/** The roll's detached copy of the sketch: painting and hit tests read only this.

    The notes are read-only to everyone: they change only through setRollNotes or
    editRollNotes, which count every change, so painters can tell in one comparison whether
    the notes they drew from are still the ones held. */
class RollSketchCopy
{
    std::vector<NoteData> heldNotes;
    std::uint64_t notesChanges = 0;

public:
    RollSketchCopy() = default;
    RollSketchCopy (const RollSketchCopy&) = delete;
    RollSketchCopy& operator= (const RollSketchCopy&) = delete;

    const std::vector<NoteData>& notes = heldNotes;
    std::vector<CCLane> ccLanes;
    std::int64_t lastSeenChangeCount = -1;     ///< the store's note counter at the last copy
    std::int64_t lastSeenLaneChangeCount = -1; ///< the store's lane counter at the last copy

    void setRollNotes (std::vector<NoteData> replacement)
    {
        heldNotes = std::move (replacement);
        ++notesChanges;
    }
    /** Edits the held notes in place (counted as a change whatever the edit does). */
    template <typename Edit>
    void editRollNotes (Edit&& edit)
    {
        edit (heldNotes);
        ++notesChanges;
    }
    /** Grows with every change of the notes; equal numbers mean the very same notes. */
    std::uint64_t notesRevision() const noexcept { return notesChanges; }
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
        // A source that can copy over the held notes reuses their storage.
        if constexpr (requires (std::vector<NoteData>& v) { source.copyNotesInto (v); })
            copy.editRollNotes ([&source] (std::vector<NoteData>& held) { source.copyNotesInto (held); });
        else
            copy.setRollNotes (source.copyNotes());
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
