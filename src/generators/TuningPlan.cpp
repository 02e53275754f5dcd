/*
 * Works out which pitch changes a tuning makes to a set of notes, then applies them to copies.
 * planTuning only reads the notes and produces rows; tunedCopies takes those rows and finds their
 * targets again by note id and point index. It must therefore be given the notes the plan was made
 * from, with their points in the same order. Automatic roots come from two sources: chords for
 * notes without points, and the lowest sounding pitch at the beat for single points.
 */
#include "generators/TuningPlan.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vt::tune
{
namespace
{
/** Index of the chord holding a beat, else of the nearest chord (the first of
    equal distances), else -1. */
int clusterAt (const std::vector<NoteCluster>& clusters, double beat)
{
    // The end is exclusive, so a beat where one chord stops and the next begins belongs to the
    // next. A chord of zero length holds no beat at all and can only be found by the distance
    // search below.
    for (size_t i = 0; i < clusters.size(); ++i)
        if (clusters[i].start <= beat && beat < clusters[i].end)
            return static_cast<int> (i);

    int found = -1;
    double best = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < clusters.size(); ++i)
    {
        const double dist = std::min (std::abs (beat - clusters[i].end), std::abs (beat - clusters[i].start));
        // The strict comparison keeps the earlier chord on a tie: with chords at 0..1 and 2..3,
        // beat 1.5 is 0.5 from both and takes the first.
        if (dist < best)
        {
            best = dist;
            found = static_cast<int> (i);
        }
    }
    return found;
}

/** The chords of the notes, the same whatever order the notes come in. */
std::vector<NoteCluster> chordsOf (std::vector<NoteData> notes)
{
    // groupOverlappingNotes sorts stably by start, so this order by pitch and id survives among
    // notes that start together and fixes the order of their ids in the chord.
    std::stable_sort (notes.begin(), notes.end(), [] (const NoteData& a, const NoteData& b) {
        return a.nn != b.nn ? a.nn < b.nn : a.id < b.id;
    });
    return groupOverlappingNotes (notes);
}
} // namespace

TunePlan planTuning (const std::vector<NoteData>& notes, const std::set<std::pair<int, int>>& pointsAlone,
                     const Tuning& tuning, bool autoRoot, int root, double referenceHz)
{
    TunePlan plan;
    // A tuning without steps (only from a malformed file) cannot map keys:
    // nothing is written rather than bends flattened.
    if (tuning.numIntervals < 1 || notes.empty())
        return plan;

    // A tuning that counts its degrees from C ignores the root, so no chords are looked for.
    plan.autoRoot = autoRoot && tuning.rootDependent;
    if (plan.autoRoot)
        plan.clusters = chordsOf (notes);

    const auto alone = [&] (int id) {
        // Pairs sort by id first, so searching with the smallest possible index lands on the first
        // pair of this note, if it has one.
        const auto it = pointsAlone.lower_bound ({ id, std::numeric_limits<int>::min() });
        return it != pointsAlone.end() && it->first == id;
    };

    for (const auto& note : notes)
    {
        const bool onlySome = alone (note.id);
        if (note.PP.empty())
        {
            // The selection names points of this note, but it has none left to tune.
            if (onlySome)
                continue;
            TuneRow row;
            row.noteId = note.id;
            row.beat = note.start;
            row.pitch = note.nn;
            if (plan.autoRoot)
            {
                row.cluster = clusterAt (plan.clusters, note.start);
                row.root = row.cluster >= 0 ? plan.clusters[static_cast<size_t> (row.cluster)].root : 0;
            }
            else
                row.root = root;
            row.cents = tuning.centsFor (note.nn, row.root, referenceHz);
            row.value = row.cents / 100.0;
            plan.rows.push_back (row);
            continue;
        }

        for (size_t i = 0; i < note.PP.size(); ++i)
        {
            if (onlySome && pointsAlone.count ({ note.id, static_cast<int> (i) }) == 0)
                continue;
            const auto& p = note.PP[i];
            // The pitch heard at the point decides the key, not the note's own pitch. Say the note
            // is 60, the point 3.9 and the offset -13.7 cents: 63.9 rounds to 64, and the value
            // becomes 4 - 0.137 = 3.863. The old fraction of the bend is replaced, not added to.
            const double sounding = note.nn + p.value;
            if (! std::isfinite (sounding) || ! std::isfinite (p.t))
                continue;
            TuneRow row;
            row.noteId = note.id;
            row.pointIndex = static_cast<int> (i);
            row.beat = note.start + note.len * p.t;
            row.pitch = vt::nearestInt (sounding);
            row.root = plan.autoRoot ? lowestSoundingPitchClassAt (notes, row.beat) : root;
            row.cents = tuning.centsFor (row.pitch, row.root, referenceHz);
            row.time = std::clamp (p.t, 0.0, 1.0);
            row.value = (row.pitch - note.nn) + row.cents / 100.0;
            plan.rows.push_back (row);
        }
    }
    return plan;
}

std::vector<NoteData> tunedCopies (const std::vector<NoteData>& notes, const TunePlan& plan)
{
    // Rows are written to the copies while lookups read the untouched originals. Sorting indices
    // instead of notes allows a binary search by id and leaves the output in input order; if two
    // notes share an id, the first one receives the rows.
    std::vector<NoteData> out = notes;
    std::vector<size_t> order (notes.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const auto byId = [&notes] (size_t a, size_t b) { return notes[a].id < notes[b].id; };
    std::stable_sort (order.begin(), order.end(), byId);

    for (const auto& row : plan.rows)
    {
        const auto it = std::lower_bound (order.begin(), order.end(), row.noteId,
                                          [&notes] (size_t i, int id) { return notes[i].id < id; });
        if (it == order.end() || notes[*it].id != row.noteId)
            continue;
        auto& note = out[*it];
        if (row.pointIndex < 0)
        {
            // A value within 0.0001 semitones (0.01 cents) of zero leaves the note without a
            // curve. Two equal points, at the start and the end, hold the offset over the whole
            // note.
            if (notes[*it].PP.empty() && note.PP.empty() && std::abs (row.value) > 0.0001)
                note.PP = { PitchPoint (0.0, row.value), PitchPoint (1.0, row.value) };
            continue;
        }
        if (row.pointIndex >= static_cast<int> (note.PP.size()))
            continue;
        auto& p = note.PP[static_cast<size_t> (row.pointIndex)];
        // Points are changed in place and never re-sorted here, since later rows still address
        // them by index.
        p.t = row.time;
        p.value = row.value;
    }
    return out;
}
} // namespace vt::tune
