/*
 * Indexes a playback note list in two ways: a hash table from playback key to first index, and an
 * array of starts in beat order. reserve() sizes both, build() fills them for one particular list,
 * and the queries then only read them. When the list is too long or is not the one indexed, find()
 * falls back to a linear scan that gives the same kind of answer.
 */
#include "model/NoteLookup.h"

#include <algorithm>
#include <cmath>

namespace vt
{
namespace
{
// Folds high bits into low ones, because slotFor keeps only the low bits. Each step is reversible,
// so different keys still differ in the full 64 bits.
std::uint64_t mix (std::uint64_t x) noexcept
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}
} // namespace

int findNoteByKey (const std::vector<NoteData>& notes, std::int64_t key) noexcept
{
    for (std::size_t i = 0; i < notes.size(); ++i)
        if (playbackKey (notes[i]) == key)
            return static_cast<int> (i);
    return -1;
}

void NoteLookup::reserve (std::size_t maxNotes)
{
    if (maxNotes <= cap && ! table.empty())
        return;
    cap = maxNotes;
    std::size_t tableSize = 16;
    // At least twice the capacity leaves half the slots empty, so every probe reaches an empty
    // one. For 100 notes the size goes 16, 32, 64, 128, 256. A power of two lets slotFor mask
    // instead of divide.
    while (tableSize < 2 * maxNotes)
        tableSize *= 2;
    table.assign (tableSize, Entry {});
    usedSlots.clear();
    usedSlots.reserve (maxNotes);
    byStart.assign (maxNotes, Start {});
    // The new storage holds no notes, so find() has to scan until the next build().
    built = false;
    builtFrom = nullptr;
}

std::size_t NoteLookup::slotFor (std::int64_t key) const noexcept
{
    return static_cast<std::size_t> (mix (static_cast<std::uint64_t> (key))) & (table.size() - 1);
}

void NoteLookup::build (const std::vector<NoteData>& notes) noexcept
{
    builtFrom = notes.data();
    builtSize = notes.size();
    built = true;
    numByStart = 0;
    // Empty only the entries the previous build filled: the cost follows the list, not the capacity.
    for (const auto s : usedSlots)
        table[s] = Entry {};
    usedSlots.clear();
    // In this mode numByStart stays 0 and collectStartingIn returns nothing, so callers need
    // scansOnly() to tell that from an empty range.
    linear = notes.size() > cap || table.empty();
    if (linear)
        return;

    const std::size_t mask = table.size() - 1;
    for (std::size_t i = 0; i < notes.size(); ++i)
    {
        const auto key = playbackKey (notes[i]);
        for (std::size_t s = slotFor (key);; s = (s + 1) & mask)
        {
            auto& e = table[s];
            if (e.index < 0)
            {
                e = { key, static_cast<std::int32_t> (i) };
                usedSlots.push_back (static_cast<std::uint32_t> (s));
                break;
            }
            if (e.key == key)
                break; // keep the first note with this key
        }

        // A NaN start would break the sort order and the binary search; the note can still be
        // found by key.
        if (! std::isnan (notes[i].start))
            byStart[numByStart++] = { notes[i].start, static_cast<std::int32_t> (i) };
    }

    // A list already in start order needs no sort.
    const auto first = byStart.begin();
    const auto last = first + static_cast<std::ptrdiff_t> (numByStart);
    // Equal starts are ordered by index, which makes the order total and the result repeatable.
    const auto before = [] (const Start& a, const Start& b) { return a.start < b.start || (a.start == b.start && a.index < b.index); };
    if (! std::is_sorted (first, last, before))
        std::sort (first, last, before);
}

int NoteLookup::find (const std::vector<NoteData>& notes, std::int64_t key) const noexcept
{
    if (linear || ! isBuiltFor (notes))
        return findNoteByKey (notes, key);

    const std::size_t mask = table.size() - 1;
    for (std::size_t s = slotFor (key);; s = (s + 1) & mask)
    {
        const auto& e = table[s];
        if (e.index < 0)
            return -1;
        if (e.key == key)
        {
            const auto i = static_cast<std::size_t> (e.index);
            // A list changed in place since the build must not mislead us.
            if (i < notes.size() && playbackKey (notes[i]) == key)
                return e.index;
            return findNoteByKey (notes, key);
        }
    }
}

void NoteLookup::collectStartingIn (double lo, double hi, std::vector<int>& out) const noexcept
{
    out.clear();
    if (std::isnan (lo) || std::isnan (hi))
        return;
    // byStart is as long as the capacity, and entries past numByStart are defaults or leftovers
    // from an earlier build.
    const auto end = byStart.begin() + static_cast<std::ptrdiff_t> (numByStart);
    const auto from = std::lower_bound (byStart.begin(), end, lo, [] (const Start& s, double v) { return s.start < v; });
    for (auto it = from; it != end && it->start < hi; ++it)
        out.push_back (it->index);
    // The range was gathered in start order; callers are promised ascending indices.
    std::sort (out.begin(), out.end());
}
} // namespace vt
