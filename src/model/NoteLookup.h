#pragma once

#include "model/NoteData.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vt
{
/** Lookups into a playback note list: the first note with a given playback key
    (open-addressing table) and the notes whose start falls in a beat range
    (start-sorted order). The store builds one with every note snapshot, off the
    audio thread, so the output engine only picks it up; the engine keeps one of
    its own for lists made on the rendering thread.

    Storage is sized by reserve(); build() of a list no longer than that and every
    query allocate nothing. A longer list is served by linear scans. Once built,
    the lookup is only read, so one published with a snapshot needs no lock. */
class NoteLookup
{
public:
    /** Sizes the storage for lists of up to maxNotes notes (keeps larger storage). */
    void reserve (std::size_t maxNotes);
    std::size_t capacity() const noexcept { return cap; }

    /** Indexes the list. */
    void build (const std::vector<NoteData>& notes) noexcept;
    /** True when the last build() was of this very list (same storage, same size). */
    bool isBuiltFor (const std::vector<NoteData>& notes) const noexcept
    {
        return built && builtFrom == notes.data() && builtSize == notes.size();
    }
    /** The list was longer than the capacity: queries must scan it. */
    bool scansOnly() const noexcept { return linear; }

    /** Index of the first note of `notes` (the list it was built for) whose playback key
        is `key`, or -1. An entry that no longer matches the list is never trusted. */
    int find (const std::vector<NoteData>& notes, std::int64_t key) const noexcept;

    /** Replaces `out` with the indices of the notes with lo <= start < hi, ascending.
        Allocates nothing while `out` has room for the whole list. */
    void collectStartingIn (double lo, double hi, std::vector<int>& out) const noexcept;

private:
    struct Entry
    {
        std::int64_t key = 0;
        std::int32_t index = -1;
    };
    struct Start
    {
        double start = 0.0;
        std::int32_t index = 0;
    };

    std::size_t slotFor (std::int64_t key) const noexcept;

    std::size_t cap = 0;
    std::vector<Entry> table;             // power-of-two size >= 2 * cap
    std::vector<std::uint32_t> usedSlots; // table entries filled by the last build
    std::vector<Start> byStart;           // sorted by (start, index); NaN starts left out
    std::size_t numByStart = 0;
    const NoteData* builtFrom = nullptr;
    std::size_t builtSize = 0;
    bool linear = true;
    bool built = false;
};

/** Linear fallback shared by the lookups: the first note with the key, or -1. */
int findNoteByKey (const std::vector<NoteData>& notes, std::int64_t key) noexcept;
} // namespace vt
