#include "pianoroll/PianoRollEditor.h"

#include "model/CurveEvaluation.h"

#include <algorithm>

// After Select All, a Pencil rubber band or a segment hold, the Pencil handles the selection
// as a box: its handles stretch it, and a press on a selected note moves the whole selection.

bool PianoRollEditor::pencilPressSelectionBox (const PointerEvent& e)
{
    if (! selectAllActive)
        return false;
    const float x = e.position.x, y = e.position.y;
    if (const int h = hitTestNoteSelectionHandle (x, y); h >= 0)
    {
        startNoteBoxDrag (h);
        return true;
    }
    const int n = noteIdAt (x, y, false, false);
    if (n < 0 || ! isNoteSelected (n))
    {
        selectAllActive = false;
        noteBoxMode = false;
        return false;
    }
    // The end zone, the end knob and the tail of a selected note keep their resize.
    if (noteEndEdgeAt (x, y) >= 0 || endKnobAt (x, y) >= 0)
        return false;
    if (const auto* note = findRollNote (n); note != nullptr && ! note->PP.empty())
    {
        double last = 0.0;
        for (const auto& p : note->PP)
            last = std::max (last, p.t);
        const double f = note->len > 0.0 ? (xToBeat (x) - note->start) / note->len : 0.0;
        if (f > last + 0.02 && last < 0.95)
            return false;
    }

    startGroupMove (e, e.modifiers.isShiftDown());
    activeNoteId = n;
    if (selectedNoteIds.size() < 2)
        if (const auto* note = findRollNote (n))
        {
            const double f = note->len > 0.0 ? std::clamp ((xToBeat (x) - note->start) / note->len, 0.0, 1.0) : 0.0;
            auditionNoteOn (note->nn, note->PP.empty() ? 0.0 : note->pitchOffsetAtFraction (f));
        }
    return true;
}
