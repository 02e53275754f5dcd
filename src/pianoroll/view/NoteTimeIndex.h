#pragma once
#include "model/NoteData.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace vt::roll
{
/** The notes in order of start, so that the notes reaching a stretch of beats are found
    without looking at every note (a tile at high zoom shows a handful of thousands). */
class NoteTimeIndex
{
public:
    /** Notes longer than this are kept apart and checked one by one, so one very long note
        does not widen every search. */
    static constexpr double longNote = 16.0;

    void build (const std::vector<NoteData>&);

    /** Appends to out, in ascending order (the order notes are painted in), the indices of
        the notes whose span [start, start + len] meets [from, to], and of every note whose
        start or length is not a finite number (their painters decide about those). */
    void query (double from, double to, std::vector<size_t>& out) const;

    size_t size() const noexcept { return count; }

private:
    struct Entry
    {
        double start, end;
        size_t index;
    };
    std::vector<Entry> byStart; ///< finite notes up to longNote beats, sorted by start
    std::vector<Entry> apart;   ///< long notes
    std::vector<size_t> unknown; ///< notes with a non-finite start or length
    double maxLength = 0.0;
    size_t count = 0;
};

/** The notes a painter walks: every note, or (while a tile is painted) only the picked
    indices, in the notes' own order either way. */
class NotesToPaint
{
public:
    NotesToPaint (const std::vector<NoteData>& notes, const std::vector<size_t>* picks) noexcept
        : notes (notes), picks (picks)
    {
    }

    class iterator
    {
    public:
        iterator (const NotesToPaint& r, size_t i) noexcept : range (&r), at (i) {}
        const NoteData& operator*() const noexcept
        {
            return range->notes[range->picks != nullptr ? (*range->picks)[at] : at];
        }
        iterator& operator++() noexcept
        {
            ++at;
            return *this;
        }
        bool operator== (const iterator& o) const noexcept { return at == o.at; }

    private:
        const NotesToPaint* range;
        size_t at;
    };

    iterator begin() const noexcept { return { *this, 0 }; }
    iterator end() const noexcept { return { *this, picks != nullptr ? picks->size() : notes.size() }; }

private:
    const std::vector<NoteData>& notes;
    const std::vector<size_t>* picks;
};
} // namespace vt::roll
