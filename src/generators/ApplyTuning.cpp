#include "generators/ApplyTuning.h"

#include "model/SketchStore.h"
#include "generators/TuningRoots.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Root of the cluster holding a beat, else of the nearest cluster, else 0.
int clusterRootAt (const std::vector<NoteCluster>& clusters, double beat)
{
    for (const auto& c : clusters)
        if (c.start <= beat && beat < c.end)
            return c.root;

    int root = 0;
    double best = std::numeric_limits<double>::infinity();
    for (const auto& c : clusters)
    {
        const double dist = std::min (std::abs (beat - c.end), std::abs (beat - c.start));
        if (dist < best)
        {
            best = dist;
            root = c.root;
        }
    }
    return root;
}
} // namespace

void applyTuning (SketchStore& store, const std::set<int>& noteIds, const Tuning& tuning, bool fixedRoot, int root,
                  double referenceHz)
{
    // A tuning without steps (only from a malformed file) cannot map keys:
    // leave the notes as they are rather than flatten their bends.
    if (tuning.numIntervals < 1)
        return;

    std::vector<NoteData> selected;
    for (auto& n : store.getNotes())
        if (noteIds.count (n.id) != 0)
            selected.push_back (std::move (n));
    if (selected.empty())
        return;

    const bool autoRoot = ! fixedRoot && tuning.rootDependent;
    const auto clusters = autoRoot ? groupOverlappingNotes (selected) : std::vector<NoteCluster> {};

    for (const auto& note : selected)
    {
        if (note.PP.empty())
        {
            const int r = autoRoot ? clusterRootAt (clusters, note.start) : root;
            const double c = tuning.centsFor (note.nn, r, referenceHz) / 100.0;
            if (std::abs (c) > 0.0001)
            {
                store.insertPitchPoint (note.id, 0.0, c);
                store.insertPitchPoint (note.id, 1.0, c);
            }
            continue;
        }

        // The whole curve is written at once: the points keep their order for the anchors of
        // the note's LFO segments, which follow them should the store re-sort the curve.
        auto tuned = note.PP;
        for (auto& p : tuned)
        {
            const int r = autoRoot ? lowestSoundingPitchClassAt (selected, note.start + note.len * p.t) : root;
            const double sounding = note.nn + p.value;
            if (! std::isfinite (sounding))
                continue;
            const int s = vt::nearestInt (sounding);
            const double c = tuning.centsFor (s, r, referenceHz);
            p.t = std::clamp (p.t, 0.0, 1.0);
            p.value = (s - note.nn) + c / 100.0;
        }
        store.setPitchCurveFollowingAnchors (note.id, tuned, tuned, note.LFO);
    }
}
