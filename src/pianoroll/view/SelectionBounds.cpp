/*
 * Reduces a selection of notes or pitch points to one rectangle of beats and pitches. Both
 * selection functions walk the notes and grow an optional box through the same helper, so the
 * result stays empty until a selected item is really found. Notes contribute their whole span with
 * the bent pitch, points a box of zero size.
 */
#include "pianoroll/view/SelectionBounds.h"

#include <algorithm>

namespace vt::roll
{
namespace
{
void include (std::optional<SelectionBounds>& b, double beat0, double beat1, double p0, double p1)
{
    if (! b)
    {
        b = SelectionBounds { beat0, beat1, p0, p1 };
        return;
    }
    b->minBeat = std::min (b->minBeat, beat0);
    b->maxBeat = std::max (b->maxBeat, beat1);
    b->minPitch = std::min (b->minPitch, p0);
    b->maxPitch = std::max (b->maxPitch, p1);
}
} // namespace

SelectionBounds noteBounds (const NoteData& n)
{
    double lo = n.nn, hi = n.nn;
    if (! n.PP.empty())
        for (int i = 0; i <= 20; ++i)
        {
            // The 21 samples include both ends of the note: i = 0 is its start, i = 20 its end.
            const double p = n.nn + n.pitchOffsetAt (n.start + n.len * i / 20.0);
            lo = std::min (lo, p);
            hi = std::max (hi, p);
        }
    return { n.start, n.getEnd(), lo, hi };
}

std::optional<SelectionBounds> selectedNotesBounds (const std::vector<NoteData>& notes, const std::set<int>& ids)
{
    std::optional<SelectionBounds> b;
    for (const auto& n : notes)
    {
        if (ids.count (n.id) == 0)
            continue;
        const auto one = noteBounds (n);
        include (b, one.minBeat, one.maxBeat, one.minPitch, one.maxPitch);
    }
    return b;
}

std::optional<SelectionBounds> selectedPointsBounds (const std::vector<NoteData>& notes, const std::set<std::pair<int, int>>& points)
{
    std::optional<SelectionBounds> b;
    // The pairs sort by note id, then index, so index -1 lands just before this note's first
    // selected point.
    for (const auto& n : notes)
        for (auto it = points.lower_bound ({ n.id, -1 }); it != points.end() && it->first == n.id; ++it)
        {
            // An index past the note's current points is passed over rather than read.
            if (it->second < 0 || it->second >= static_cast<int> (n.PP.size()))
                continue;
            const auto& pt = n.PP[static_cast<size_t> (it->second)];
            const double beat = n.start + n.len * pt.t, pitch = n.nn + pt.value;
            include (b, beat, beat, pitch, pitch);
        }
    return b;
}
} // namespace vt::roll
