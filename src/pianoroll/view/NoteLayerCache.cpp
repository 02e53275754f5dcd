#include "pianoroll/view/NoteLayerCache.h"

#include "core/model/NoteContentHash.h"

namespace vt::roll
{
bool NoteLayerCache::same (const NoteLayerInputs& in, std::uint64_t hash) const
{
    return known && in.scalars == scalars && in.selectedNoteIds == selectedNoteIds && in.selectedPoints == selectedPoints
           && in.lfoPreviewPoints == lfoPreviewPoints && hash == notesHash;
}

bool NoteLayerCache::update (const NoteLayerInputs& in)
{
    // A digest of the notes, not a copy: one list read per paint instead of two compared.
    const auto hash = noteContentHash (in.notes);
    if (same (in, hash))
        return false;
    notesHash = hash;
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
