/*
 * Answers note queries for the block's list from either a borrowed prebuilt lookup or the index's
 * own, with a linear search while neither matches the list.
 */
#include "playback/NoteIndex.h"

namespace vt
{
void NoteIndex::reserve (std::size_t maxNotes)
{
    own.reserve (maxNotes);
    scratch.clear();
    scratch.reserve (maxNotes);
    invalidate();
}

bool NoteIndex::adopt (const std::vector<NoteData>& notes, const NoteLookup* prebuilt) noexcept
{
    // A prebuilt lookup is used only while it has room for its whole range results here.
    if (prebuilt != nullptr && prebuilt->isBuiltFor (notes) && notes.size() <= scratch.capacity())
    {
        active = prebuilt;
        return true;
    }
    // False does not mean the own lookup is ready: it may be stale or built from another list,
    // which isCurrentFor tells.
    active = &own;
    return false;
}

bool NoteIndex::isCurrentFor (const std::vector<NoteData>& notes) const noexcept
{
    if (active != &own)
        return active->isBuiltFor (notes);
    return ! ownStale && own.isBuiltFor (notes);
}

void NoteIndex::invalidate() noexcept
{
    ownStale = true;
    // Also lets go of a borrowed lookup, which may not outlive its block.
    active = &own;
}

void NoteIndex::rebuild (const std::vector<NoteData>& notes) noexcept
{
    own.build (notes);
    ownStale = false;
    active = &own;
}

int NoteIndex::find (const std::vector<NoteData>& notes, PlaybackNoteKey key) const noexcept
{
    if (! isCurrentFor (notes))
        return findNoteByKey (notes, key);
    return active->find (notes, key);
}
} // namespace vt
