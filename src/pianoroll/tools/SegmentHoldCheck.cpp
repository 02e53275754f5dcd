#include "pianoroll/PianoRollEditor.h"

#include "model/SketchStore.h"
#include "pianoroll/tools/SegmentHold.h"

// The editor window's timer asks every tick whether a segment press has been held long enough
// to become a move of the whole note. The roll's own timer usually decides first (its shorter
// hold step); this check acts only on a press that step left pending.

void PianoRollEditor::checkSegmentHold()
{
    if (! segmentHoldPending)
        return;
    repaint(); // the hold's progress ring
    if (environment->nowMs() - segmentPressTime < vt::roll::segmentHoldMs)
        return;
    selectAllActive = true;
    // Take back what the segment drag changed since the press. The gesture's undo step is
    // pushed only at its first edit, so when nothing was edited there is nothing to take back
    // (undoing then would revert an unrelated earlier edit).
    if (! undoPending)
    {
        sketchStore->undo();
        armGestureUndo(); // the move that follows gets its own step
    }
    syncFromStore();
    segmentHoldPending = false;
    segmentDrag = false;
    segmentNoteId = segmentFirstIndex = segmentSecondIndex = -1;
    segmentPressCurve.clear();
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}
