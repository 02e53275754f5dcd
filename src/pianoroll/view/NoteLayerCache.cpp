#include "pianoroll/view/NoteLayerCache.h"

namespace vt::roll
{
bool NoteLayerCache::same (const NoteLayerInputs& in) const
{
    return known && in.scalars == scalars && in.selectedNoteIds == selectedNoteIds && in.selectedPoints == selectedPoints
           && in.lfoPreviewPoints == lfoPreviewPoints && in.notes == notes;
}

bool NoteLayerCache::update (const NoteLayerInputs& in)
{
    if (same (in))
        return false;
    notes = in.notes;
    selectedNoteIds = in.selectedNoteIds;
    selectedPoints = in.selectedPoints;
    lfoPreviewPoints = in.lfoPreviewPoints;
    scalars = in.scalars;
    known = true;
    ++changes;
    tileCache.invalidate();
    return true;
}
} // namespace vt::roll
