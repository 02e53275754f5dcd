/*
 * Finds the notes meeting a stretch of beats by binary search on their starts. Entries hold copied
 * times and positions in the vector, so build must run again after the notes change and before the
 * next query.
 */
#include "pianoroll/view/NoteTimeIndex.h"

#include <algorithm>
#include <cmath>

namespace vt::roll
{
void NoteTimeIndex::build (const std::vector<NoteData>& notes)
{
    byStart.clear();
    apart.clear();
    unknown.clear();
    maxLength = 0.0;
    count = notes.size();
    for (size_t i = 0; i < notes.size(); ++i)
    {
        const auto& n = notes[i];
        const double end = n.start + n.len;
        // The end is tested too, because two finite numbers can overflow when added.
        if (! std::isfinite (n.start) || ! std::isfinite (n.len) || ! std::isfinite (end))
            unknown.push_back (i);
        else if (n.len > longNote)
            apart.push_back ({ n.start, end, i });
        else
        {
            byStart.push_back ({ n.start, end, i });
            maxLength = std::max (maxLength, n.len);
        }
    }
    // The binary search in query depends on this order.
    std::sort (byStart.begin(), byStart.end(), [] (const Entry& a, const Entry& b) { return a.start < b.start; });
}

void NoteTimeIndex::query (double from, double to, std::vector<size_t>& out) const
{
    const auto first = out.size();
    // A note meeting [from, to] starts no earlier than from - maxLength (negative lengths
    // end before they start, and are found by their start like the rest).
    const double earliest = from - std::max (0.0, maxLength);
    // With a longest note of 4 beats, a query from beat 10 starts looking at beat 6; the end test
    // below drops notes already over.
    auto it = std::lower_bound (byStart.begin(), byStart.end(), earliest,
                                [] (const Entry& e, double b) { return e.start < b; });
    for (; it != byStart.end() && it->start <= to; ++it)
        if (std::max (it->start, it->end) >= from)
            out.push_back (it->index);
    for (const auto& e : apart)
        if (e.start <= to && e.end >= from)
            out.push_back (e.index);
    out.insert (out.end(), unknown.begin(), unknown.end());
    // Sorts just the newly added part, leaving the caller's earlier entries alone.
    std::sort (out.begin() + static_cast<std::ptrdiff_t> (first), out.end());
}
} // namespace vt::roll
