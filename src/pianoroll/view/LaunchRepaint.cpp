/*
 * Takes a by-value snapshot of the roll state that shapes its drawing, so that a caller can take
 * one before an action and have the roll repainted afterwards only if a second snapshot differs.
 */
#include "pianoroll/view/LaunchRepaint.h"

#include "model/SketchStore.h"
#include "pianoroll/PianoRollEditor.h"

namespace vt::roll
{
RollDrawnMark drawnMarkOf (const PianoRollEditor& roll)
{
    RollDrawnMark m;
    // Without a store both counters keep their default 0, so two such marks match on notes and
    // lanes.
    if (roll.sketchStore != nullptr)
    {
        m.notes = roll.sketchStore->getChangeCounter();
        m.lanes = roll.sketchStore->getLaneChangeCounter();
    }
    m.activeNoteId = roll.activeNoteId;
    m.selectedNoteIds = roll.selectedNoteIds;
    m.selectedPoints = roll.selectedPoints;
    m.followMode = roll.followMode;
    m.followNoteId = roll.followNoteId;
    m.designNoteId = roll.designNoteId;
    m.chopRangeStart = roll.chopRangeStart;
    m.chopRangeEnd = roll.chopRangeEnd;
    m.layers = roll.getLayerFlags();
    return m;
}

void repaintIfDrawnChanged (PianoRollEditor& roll, const RollDrawnMark& before)
{
    if (! (drawnMarkOf (roll) == before))
        roll.repaint();
}
} // namespace vt::roll
