#include "pianoroll/PianoRollEditor.h"

#include "model/SketchStore.h"

#include <algorithm>
#include <cmath>

// While the shown CC lane is locked to the notes, a note move carries the lane points that lie
// under the moved notes. They are captured at the first step that moves in time and then
// shifted by the change of the offset at every step; as a block they never pass beat 0. The
// move is part of the note gesture's one undo step.

void PianoRollEditor::resetLaneFollow() noexcept
{
    groupLanePoints.clear();
    groupLaneDelta = 0.0;
}

void PianoRollEditor::moveLanePointsAlong (const std::vector<std::pair<int, double>>& starts, double offset)
{
    if (! ccLaneLock || activeCcLaneId < 0 || starts.empty() || ! std::isfinite (offset))
        return;
    if (groupLanePoints.empty() && std::abs (offset) > 1.0e-9)
    {
        for (const auto& [id, start] : starts)
        {
            const auto* n = findRollNote (id);
            const double length = n != nullptr ? n->len : 1.0;
            for (const auto& ref : sketchStore->findLanePointsInRange (activeCcLaneId, start, start + length))
                // Notes that overlap share the points between them; each point moves once.
                if (std::none_of (groupLanePoints.begin(), groupLanePoints.end(),
                                  [&ref] (const LanePointRef& r) { return r.index == ref.index; }))
                    groupLanePoints.push_back (ref);
        }
    }
    if (groupLanePoints.empty())
        return;
    double earliest = starts.front().second;
    for (const auto& s : starts)
        earliest = std::min (earliest, s.second);
    const double e = std::max (offset, -earliest);
    if (std::abs (e - groupLaneDelta) < 1.0e-12)
        return;
    commitGestureUndo();
    sketchStore->moveLanePointsWithNotes (activeCcLaneId, groupLanePoints, groupLaneDelta, e);
    groupLaneDelta = e;
    syncFromStore();
}
