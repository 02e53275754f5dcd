/*
 * Finds the pitch class a tuning should count from, using the notes themselves. There are three
 * views of "lowest": per group of overlapping notes, at one beat with pitch curves included, and
 * over all notes regardless of time. All three return 0 when there is nothing to go by, which is
 * also the class of C.
 */
#include "generators/TuningRoots.h"

#include "generators/Tuning.h"

#include <algorithm>
#include <cmath>

namespace
{
int pitchClassOf (int pitch)
{
    // The remainder of a negative number is negative in C++, so 12 is added before the second
    // modulo: -1 gives -1, then 11.
    return ((pitch % 12) + 12) % 12;
}
} // namespace

std::vector<NoteCluster> groupOverlappingNotes (const std::vector<NoteData>& notes)
{
    std::vector<NoteCluster> clusters;
    if (notes.empty())
        return clusters;

    std::vector<const NoteData*> sorted;
    sorted.reserve (notes.size());
    for (const auto& n : notes)
        sorted.push_back (&n);
    // Sorting pointers leaves the caller's notes alone. The single pass below depends on ascending
    // starts, as it compares each note with the running cluster only.
    std::stable_sort (sorted.begin(), sorted.end(), [] (const NoteData* a, const NoteData* b) { return a->start < b->start; });

    NoteCluster current;
    current.start = sorted.front()->start;
    current.end = sorted.front()->start + sorted.front()->len;
    current.ids.push_back (sorted.front()->id);

    for (size_t i = 1; i < sorted.size(); ++i)
    {
        const NoteData& n = *sorted[i];
        if (n.start < current.end)
        {
            current.ids.push_back (n.id);
            // The maximum matters when a long note covers a short one: after 0..4 and 1..2 the end
            // must stay 4, or a note at 3 would wrongly open a new cluster.
            current.end = std::max (current.end, n.start + n.len);
        }
        else
        {
            clusters.push_back (std::move (current));
            current = NoteCluster {};
            current.start = n.start;
            current.end = n.start + n.len;
            current.ids.push_back (n.id);
        }
    }
    // The loop stores a cluster only when the next one opens, so the last is still pending here.
    clusters.push_back (std::move (current));

    for (auto& c : clusters)
    {
        bool found = false;
        int lowest = 0;
        for (const int id : c.ids)
        {
            const auto it = std::find_if (notes.begin(), notes.end(), [id] (const NoteData& n) { return n.id == id; });
            if (it != notes.end() && (! found || it->nn < lowest))
            {
                lowest = it->nn;
                found = true;
            }
        }
        c.root = found ? pitchClassOf (lowest) : 0;
    }
    return clusters;
}

int lowestSoundingPitchClassAt (const std::vector<NoteData>& notes, double beat)
{
    double best = 1e9;
    int result = 0;
    for (const auto& n : notes)
    {
        // Including the end lets a curve point at the very end of a note still find that note.
        if (! (n.start <= beat && beat <= n.start + n.len))
            continue;
        const double e = n.nn + n.pitchOffsetAt (beat);
        // A NaN pitch fails this comparison and is passed over.
        if (e < best)
        {
            best = e;
            result = pitchClassOf (vt::nearestInt (e));
        }
    }
    return result;
}

int lowestPitchClass (const std::vector<NoteData>& notes)
{
    if (notes.empty())
        return 0;
    int lowest = notes.front().nn;
    for (const auto& n : notes)
        lowest = std::min (lowest, static_cast<int> (n.nn));
    return pitchClassOf (lowest);
}
