/*
 * Brings the editor's copy of the sketch up to date from the store, through a small adapter that
 * offers the counters and copies the sync routine works with.
 */
#include "pianoroll/PianoRollEditor.h"

#include "model/SketchStore.h"
#include "pianoroll/panels/expression/ExpressionPanel.h"

namespace
{
/** The store as a sync source: lock-free counters, and one locked copy per call. */
struct StoreSource
{
    SketchStore& store;
    std::int64_t changeCounter() const noexcept { return store.getChangeCounter(); }
    std::int64_t laneChangeCounter() const noexcept { return store.getLaneChangeCounter(); }
    void copyNotesInto (std::vector<NoteData>& into) const { store.copyNotesInto (into); }
    std::vector<CCLane> copyLanes() const { return store.getLanes(); }
};
} // namespace

bool PianoRollEditor::syncFromStore()
{
    StoreSource source { *sketchStore };
    const bool copied = vt::roll::syncSketchCopy (*this, source);
    // Runs only after a copy; a sync that copied nothing leaves the expression panel alone.
    if (copied)
        vt::roll::expr::dropVanishedLanes (*this);
    return copied;
}
