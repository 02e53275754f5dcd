#pragma once

#include "model/NoteLookup.h"
#include "playback/PlaybackNoteKey.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vt
{
/** The output engine's view of the block's note list: the first note with a
    given key, and the notes whose start falls in a beat range, in list order.

    A list that arrives with a lookup built for it (the store builds one with
    every note snapshot) is served by that lookup; any other list by a lookup
    of the engine's own, rebuilt on the rendering thread when the list changes.
    Storage is sized by reserve(); rebuild() and the queries never allocate. A
    list longer than the reserved capacity is still served, by linear scans. */
class NoteIndex
{
public:
    void reserve (std::size_t maxNotes);
    std::size_t capacity() const noexcept { return own.capacity(); }

    /** Uses `prebuilt` for `notes` when it was built for that very list, else
        the own lookup. Call before the queries of every block: a prebuilt
        lookup is only known to live as long as the block's list. */
    bool adopt (const std::vector<NoteData>& notes, const NoteLookup* prebuilt) noexcept;
    /** True when the lookup in use was built from this very list and not invalidated since. */
    bool isCurrentFor (const std::vector<NoteData>& notes) const noexcept;
    void invalidate() noexcept;
    /** Builds the own lookup for the list and uses it. */
    void rebuild (const std::vector<NoteData>& notes) noexcept;

    /** Index of the first note whose key is `key`, or -1. */
    int find (const std::vector<NoteData>& notes, PlaybackNoteKey key) const noexcept;

    /** Calls visit(index) for every note with lo <= start < hi, in ascending
        index order (the order of the list). The visitor must not call back
        into this index's forEachStartingIn. */
    template <typename Visit>
    void forEachStartingIn (const std::vector<NoteData>& notes, double lo, double hi, Visit&& visit)
    {
        if (! isCurrentFor (notes) || active->scansOnly() || scratch.capacity() < notes.size())
        {
            for (std::size_t i = 0; i < notes.size(); ++i)
                if (lo <= notes[i].start && notes[i].start < hi)
                    visit (static_cast<int> (i));
            return;
        }
        active->collectStartingIn (lo, hi, scratch);
        for (const int i : scratch)
            visit (i);
    }

private:
    NoteLookup own;
    const NoteLookup* active = &own;
    std::vector<int> scratch; // result of a range query
    bool ownStale = true;
};
} // namespace vt
