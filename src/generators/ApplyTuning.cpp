#include "generators/ApplyTuning.h"

#include "model/SketchStore.h"

#include <algorithm>
#include <cmath>

namespace
{
bool same (double a, double b) { return a == b || (std::isnan (a) && std::isnan (b)); }

/** True when the tuning moved no point of the curve (a point that is not a number is the same
    point still: it is never tuned). */
bool untouched (const std::vector<PitchPoint>& was, const std::vector<PitchPoint>& now)
{
    return std::equal (was.begin(), was.end(), now.begin(), now.end(), [] (const PitchPoint& a, const PitchPoint& b) {
        return same (a.t, b.t) && same (a.value, b.value);
    });
}
} // namespace

std::set<int> writeTuningPlan (SketchStore& store, const std::vector<NoteData>& notes, const vt::tune::TunePlan& plan)
{
    std::set<int> changed;
    const auto tuned = vt::tune::tunedCopies (notes, plan);
    for (size_t i = 0; i < notes.size(); ++i)
    {
        const auto& was = notes[i];
        const auto& now = tuned[i];
        if (untouched (was.PP, now.PP))
            continue;
        if (was.PP.empty())
        {
            for (const auto& p : now.PP)
                store.insertPitchPoint (was.id, p.t, p.value);
        }
        else
        {
            // The whole curve is written at once: the points keep their order for the anchors
            // of the note's LFO segments, which follow them should the store re-sort the curve.
            store.setPitchCurveFollowingAnchors (was.id, now.PP, now.PP, was.LFO);
        }
        changed.insert (was.id);
    }
    return changed;
}

std::set<int> applyTuning (SketchStore& store, const std::set<int>& noteIds, const std::set<std::pair<int, int>>& pointsAlone,
                           const Tuning& tuning, bool autoRoot, int root, double referenceHz)
{
    std::vector<NoteData> selected;
    for (auto& n : store.getNotes())
        if (noteIds.count (n.id) != 0)
            selected.push_back (std::move (n));
    if (selected.empty())
        return {};
    return writeTuningPlan (store, selected, vt::tune::planTuning (selected, pointsAlone, tuning, autoRoot, root, referenceHz));
}

std::set<int> applyTuning (SketchStore& store, const std::set<int>& noteIds, const Tuning& tuning, bool fixedRoot, int root,
                           double referenceHz)
{
    return applyTuning (store, noteIds, {}, tuning, ! fixedRoot, root, referenceHz);
}
