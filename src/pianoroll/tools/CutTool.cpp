#include "pianoroll/PianoRollEditor.h"

#include "model/SketchStore.h"
#include "pianoroll/tools/SliceGeometry.h"

#include <cmath>

// The Cut tool: a straight line dragged across notes splits each one where the line crosses it
// (a curved note where the line crosses its drawn curve). One undo step per release that
// splits something; a line that splits nothing leaves the undo and redo history alone.

juce::Point<float> PianoRollEditor::snapSliceEnd (const PointerEvent& e) const
{
    float x = e.position.x, y = e.position.y;
    if (! e.modifiers.isAltDown())
        x = beatToX (snapBeatToGrid (xToBeat (x), false));
    if (e.modifiers.isShiftDown())
        y = pitchToY (yToPitch (y)) + getRowHeight() * 0.5f;
    return { x, y };
}

void PianoRollEditor::cutPress (const PointerEvent& e)
{
    cutLineActive = true;
    cutLineStart = cutLineEnd = snapSliceEnd (e);
}

bool PianoRollEditor::cutDrag (const PointerEvent& e)
{
    if (! cutLineActive)
        return false;
    cutLineEnd = snapSliceEnd (e);
    repaint();
    return true;
}

bool PianoRollEditor::cutRelease()
{
    if (! cutLineActive)
        return false;
    cutLineActive = false;
    if (cutLineStart.getDistanceFrom (cutLineEnd) > 5.0f)
    {
        armGestureUndo();
        sliceNotes (cutLineStart.x, cutLineStart.y, cutLineEnd.x, cutLineEnd.y);
        undoPending = false;
    }
    repaint();
    return true;
}

void PianoRollEditor::sliceNotes (float x1, float y1, float x2, float y2)
{
    const auto cuts = vt::roll::findSliceCuts (notes, getGeometry(), { x1, y1 }, { x2, y2 });
    bool any = false;
    for (const auto& [id, beat] : cuts)
    {
        // An armed undo step goes in just before the first split.
        if (undoPending && ! sketchStore->findNote (id).has_value())
            continue;
        commitGestureUndo();
        const auto [first, second] = sketchStore->splitNoteAt (id, beat);
        if (first < 0 || second < 0)
            continue;
        // The second piece's row follows the curve where it was cut; it sounds as before.
        sketchStore->rebasePitchOnCurveStart (second);
        // The split divides an LFO's span but not its generated points: both pieces'
        // LFOs are laid out again over their own curves.
        regeneratePitchLfos (first);
        regeneratePitchLfos (second);
        selectedNoteIds.erase (id);
        if (activeNoteId == id)
            activeNoteId = -1;
        any = true;
    }
    if (any)
        syncFromStore();
}
