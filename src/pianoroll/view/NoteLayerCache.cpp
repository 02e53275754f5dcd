/*
 * Compares the note layer's inputs with remembered copies and drops the tiles on a difference.
 */
#include "pianoroll/view/NoteLayerCache.h"

namespace vt::roll
{
bool NoteLayerCache::same (const NoteLayerInputs& in) const
{
    // The cheap flag and revision tests come first, sparing the container comparisons when notes
    // changed.
    return known && in.notesRevision == notesRevision && in.scalars == scalars && in.selectedNoteIds == selectedNoteIds
           && in.selectedPoints == selectedPoints && in.lfoPreviewPoints == lfoPreviewPoints;
}

bool NoteLayerCache::update (const NoteLayerInputs& in)
{
    if (same (in))
        return false;
    notesRevision = in.notesRevision;
    selectedNoteIds = in.selectedNoteIds;
    selectedPoints = in.selectedPoints;
    lfoPreviewPoints = in.lfoPreviewPoints;
    scalars = in.scalars;
    // Without this, each call would count as a change.
    known = true;
    ++changes;
    tileCache.invalidate();
    return true;
}
} // namespace vt::roll
