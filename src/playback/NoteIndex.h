#pragma once

#include "playback/PlaybackNoteKey.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vt
{
/** Constant-time lookups into the block's note list, rebuilt only when that
    list changes: the first note with a given key (open-addressing table), and
    the notes whose start falls in a beat range (start-sorted order). Storage is
    sized by reserve(); rebuild() and the queries never allocate. A list longer
    than the reserved capacity is still served, by linear scans. */
class NoteIndex
{
public:
    void reserve (std::size_t maxNotes);
    std::size_t capacity() const noexcept { return cap; }

    /** True when the index was built from this very list and not invalidated since. */
    bool isCurrentFor (const std::vector<NoteData>& notes) const noexcept;
    void invalidate() noexcept { stale = true; }
    void rebuild (const std::vector<NoteData>& notes) noexcept;

    /** Index of the first note whose key is `key`, or -1. */
    int find (const std::vector<NoteData>& notes, PlaybackNoteKey key) const noexcept;

    /** Calls visit(index) for every note with lo <= start < hi, in ascending
        index order (the order of the list). The visitor must not call back
        into this index's forEachStartingIn. */
    template <typename Visit>
    void forEachStartingIn (const std::vector<NoteData>& notes, double lo, double hi, Visit&& visit)
    {
        if (linear || ! isCurrentFor (notes))
        {
            for (std::size_t i = 0; i < notes.size(); ++i)
                if (lo <= notes[i].start && notes[i].start < hi)
                    visit (static_cast<int> (i));
            return;
        }
        for (const int i : collectStartingIn (notes, lo, hi))
            visit (i);
    }

private:
    struct Entry
    {
        PlaybackNoteKey key = 0;
        std::int32_t index = -1;
    };

    std::span<const int> collectStartingIn (const std::vector<NoteData>& notes, double lo, double hi) noexcept;
    int linearFind (const std::vector<NoteData>& notes, PlaybackNoteKey key) const noexcept;
    std::size_t slotFor (PlaybackNoteKey key) const noexcept;

    std::size_t cap = 0;
    std::vector<Entry> table;        // power-of-two size >= 2 * cap
    std::vector<std::uint32_t> usedSlots; // table entries filled by the last rebuild
    struct Start
    {
        double start = 0.0;
        std::int32_t index = 0;
    };

    std::vector<Start> byStart;       // sorted by (start, index); NaN starts left out
    std::vector<int> scratch;         // result of startingIn
    std::size_t numByStart = 0;
    const NoteData* builtFrom = nullptr;
    std::size_t builtSize = 0;
    bool linear = true;
    bool stale = true;
};
} // namespace vt
