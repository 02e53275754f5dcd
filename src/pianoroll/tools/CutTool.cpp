#include "pianoroll/PianoRollEditor.h"

#include "core/model/SketchStore.h"
#include "pianoroll/tools/SliceGeometry.h"

#include <cmath>

// The Cut tool: a straight line dragged across notes splits each one where the line crosses it
// (a curved note where the line crosses its drawn curve). One undo step per slicing release.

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
        sketchStore->pushUndoSnapshot();
        sliceNotes (cutLineStart.x, cutLineStart.y, cutLineEnd.x, cutLineEnd.y);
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
        const auto [first, second] = sketchStore->splitNoteAt (id, beat);
        if (first < 0 || second < 0)
            continue;
        // The second piece's row follows the curve where it was cut; it sounds as before.
        sketchStore->rebasePitchOnCurveStart (second);
        selectedNoteIds.erase (id);
        if (activeNoteId == id)
            activeNoteId = -1;
        any = true;
    }
    if (any)
        syncFromStore();
}
