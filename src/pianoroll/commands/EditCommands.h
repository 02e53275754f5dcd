#pragma once
#include "model/NoteData.h"

#include <functional>
#include <optional>
#include <vector>

class PianoRollEditor;

/** The editing commands the keys and menus run on the sketch: undo and redo, select all and
    deselect, the clipboards of notes, CC-lane ranges and expression ranges, cut, paste, duplicate, delete, transposition, point nudging,
    note-on alignment and the choice of Simplify dialog. Each pushes one undo step before its
    first change (none when it finds nothing to change) and edits many notes in one store call. */
namespace vt::roll
{
/** The pitches after a transposition by one step (or an octave with `octave`) in `direction`
    (+1 up, -1 down); with `inScale` set, single steps go on until it accepts the pitch. No
    value when any pitch would leave 0..127: the whole transposition is refused. */
std::optional<std::vector<int>> transposedPitches (const std::vector<int>& pitches, int direction, bool octave,
                                                   const std::function<bool (int)>& inScale);

/** The copies the note clipboard keeps: each start relative to `base`. */
std::vector<NoteData> clipNotes (const std::vector<NoteData>& notes, double base);

bool undoSketch (PianoRollEditor&);
bool redoSketch (PianoRollEditor&);
void selectAllNotes (PianoRollEditor&);
void deselectAll (PianoRollEditor&);
/** Copies the shown CC lane's range, else the shown expression range, else the selected notes
    (starts relative to the time range's start, else the earliest). */
void copySelectedNotes (PianoRollEditor&);
void cutSelectedNotes (PianoRollEditor&);
/** Pastes copied points into the shown CC lane (its range, else from its cursor or the marker)
    or the active note's expression curve (its range, else from its cursor or the marker),
    else inserts the note clipboard at the play marker and selects it. */
void pasteNotesAtMarker (PianoRollEditor&);
/** Copies of the selection shifted by the time range's length, else by the selection's extent. */
void duplicateSelectedNotes (PianoRollEditor&);
/** The selected points of the shown expression curve or CC lane (never below 2 points), else
    the selected pitch points in the Point tool, else the selected notes, else the active note. */
void deleteSelection (PianoRollEditor&);
/** Up or Down with Shift (a step) or Ctrl (an octave): the selected points in the Point tool,
    else the selected and active notes, else every note. */
void stepPitch (PianoRollEditor&, int direction, bool octave);
/** Aligns the note-on of the selected notes (or the active one); false when there is none. */
bool alignNoteOn (PianoRollEditor&);
/** Opens the Simplify dialog that fits what is selected; false when nothing fits. */
bool simplifySelection (PianoRollEditor&);
} // namespace vt::roll
