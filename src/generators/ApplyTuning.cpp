#include "generators/ApplyTuning.h"

#include "model/SketchStore.h"

#include <algorithm>
#include <cmath>

void writeTuningPlan (SketchStore& store, const std::vector<NoteData>& notes, const vt::tune::TunePlan& plan)
{
    // The rows grouped by note, each note's in the plan's order, so every note finds its own
    // without a pass over all of them.
    std::vector<const vt::tune::TuneRow*> rows;
    rows.reserve (plan.rows.size());
    for (const auto& row : plan.rows)
        rows.push_back (&row);
    const auto byNote = [] (const vt::tune::TuneRow* a, const vt::tune::TuneRow* b) { return a->noteId < b->noteId; };
    std::stable_sort (rows.begin(), rows.end(), byNote);

    for (const auto& note : notes)
    {
        vt::tune::TuneRow key;
        key.noteId = note.id;
        const auto [first, last] = std::equal_range (rows.begin(), rows.end(), &key, byNote);
        auto tuned = note.PP;
        bool curveChanged = false;
        for (auto it = first; it != last; ++it)
        {
            const auto& row = **it;
            if (row.pointIndex < 0)
            {
                if (note.PP.empty() && std::abs (row.value) > 0.0001)
                {
                    store.insertPitchPoint (note.id, 0.0, row.value);
                    store.insertPitchPoint (note.id, 1.0, row.value);
                }
                continue;
            }
            if (row.pointIndex >= static_cast<int> (tuned.size()))
                continue;
            auto& p = tuned[static_cast<size_t> (row.pointIndex)];
            p.t = row.time;
            p.value = row.value;
            curveChanged = true;
        }
        // The whole curve is written at once: the points keep their order for the anchors of
        // the note's LFO segments, which follow them should the store re-sort the curve.
        if (curveChanged)
            store.setPitchCurveFollowingAnchors (note.id, tuned, tuned, note.LFO);
    }
}

void applyTuning (SketchStore& store, const std::set<int>& noteIds, const std::set<std::pair<int, int>>& pointsAlone,
                  const Tuning& tuning, bool autoRoot, int root, double referenceHz)
{
    std::vector<NoteData> selected;
    for (auto& n : store.getNotes())
        if (noteIds.count (n.id) != 0)
            selected.push_back (std::move (n));
    if (selected.empty())
        return;
    writeTuningPlan (store, selected, vt::tune::planTuning (selected, pointsAlone, tuning, autoRoot, root, referenceHz));
}

void applyTuning (SketchStore& store, const std::set<int>& noteIds, const Tuning& tuning, bool fixedRoot, int root,
                  double referenceHz)
{
    applyTuning (store, noteIds, {}, tuning, ! fixedRoot, root, referenceHz);
}
