#pragma once
#include "pianoroll/tools/PointerEvent.h"

class PianoRollEditor;

/** The Brush tool: a freehand stroke becomes one note whose pitch curve follows it. */
namespace vt::roll
{
/** A left press in the grid with the Brush: toggles a note with "Highlight Select", else
    starts a stroke and sounds its pitch. */
void brushPress (PianoRollEditor&, const PointerEvent&);
/** Extends the stroke (locked to a semitone with Shift or the right button); false when no
    stroke is being drawn. */
bool brushDrag (PianoRollEditor&, const PointerEvent&);
/** Ends the stroke once the left button is up and makes its note; false when none ran. */
bool brushRelease (PianoRollEditor&);
} // namespace vt::roll
