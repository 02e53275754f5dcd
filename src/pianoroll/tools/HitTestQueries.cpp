/*
 * Feeds the editor's current notes, geometry and selection into the free functions of vt::roll and
 * passes their answers on. Nothing is cached here, so a query reflects the state at the moment of
 * the call. A miss is -1, a pair of -1 or false, depending on the return type. Queries that prefer
 * or require selected notes go through selectionOf, and the Bézier query first looks up its note
 * by id.
 */
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/tools/HitTesting.h"

#include <algorithm>

// The roll's hit tests ask the pure functions with its own notes, view and selection.

namespace
{
// The result borrows the address of the id set, so it is meant for use within one call and must
// not outlive the editor's state.
vt::roll::SelectionView selectionOf (const RollSelectionState& s) noexcept
{
    return { s.activeNoteId, &s.selectedNoteIds };
}
} // namespace

int PianoRollEditor::noteIdAt (float x, float y, bool curveOnly, bool includeGhosts) const noexcept
{
    // The active note's id goes along so that it wins where notes overlap.
    return vt::roll::noteIdAt (notes, getGeometry(), x, y, curveOnly, includeGhosts, activeNoteId);
}

int PianoRollEditor::noteStartEdgeAt (float x, float y) const noexcept
{
    return vt::roll::noteStartEdgeAt (notes, getGeometry(), x, y, selectionOf (*this));
}

int PianoRollEditor::noteEndEdgeAt (float x, float y) const noexcept
{
    return vt::roll::noteEndEdgeAt (notes, getGeometry(), x, y);
}

int PianoRollEditor::endKnobAt (float x, float y) const noexcept
{
    return vt::roll::endKnobAt (notes, getGeometry(), x, y, selectionOf (*this));
}

std::pair<int, int> PianoRollEditor::pitchPointAt (float x, float y) const noexcept
{
    return vt::roll::pitchPointAt (notes, getGeometry(), x, y, selectionOf (*this));
}

int PianoRollEditor::bezierHandleAt (int noteId, float x, float y, bool& isInHandle) const noexcept
{
    const auto* n = findRollNote (noteId);
    // An unknown id counts as a miss and leaves isInHandle unwritten.
    return n != nullptr ? vt::roll::bezierHandleAt (*n, getGeometry(), x, y, isInHandle) : -1;
}

std::pair<int, int> PianoRollEditor::pitchSegmentAt (float x, float y) const noexcept
{
    return vt::roll::pitchSegmentAt (notes, getGeometry(), x, y);
}

std::pair<int, int> PianoRollEditor::lfoEdgeAt (float x, float y) const noexcept
{
    return vt::roll::lfoEdgeAt (notes, getGeometry(), x, y);
}

std::pair<int, int> PianoRollEditor::lfoSegmentAt (float x, float y) const noexcept
{
    return vt::roll::lfoSegmentAt (notes, getGeometry(), x, y);
}

bool PianoRollEditor::isNoteAt (int pitch, double beat) const noexcept
{
    return vt::roll::isNoteAt (notes, pitch, beat);
}

bool PianoRollEditor::playheadHitTest (float x, float y) const noexcept
{
    return vt::roll::playheadHitTest (getGeometry(), playStartBeat, x, y);
}

double PianoRollEditor::snapBeatToGrid (double beat, bool bypass) const noexcept
{
    // The step follows the zoom, so the same beat can snap to a different line after zooming.
    return vt::roll::snapBeatToGrid (beat, getPixelsPerBeat(), timeSnapOn, tripletGrid, bypass);
}

double PianoRollEditor::snapBeatToGridNonNegative (double beat, bool bypass) const noexcept
{
    // The limit is applied after snapping: -0.3 on a quarter-beat grid becomes -0.25 and then 0. A
    // NaN beat also ends as 0, because the comparison with it fails.
    return std::max (0.0, snapBeatToGrid (beat, bypass));
}

bool PianoRollEditor::isNoteSelected (int noteId) const noexcept
{
    // The active note counts as selected even when its id is not in the set.
    return selectionOf (*this).contains (noteId);
}

bool PianoRollEditor::isPitchPointSelected (int noteId, int pointIndex) const noexcept
{
    return selectedPoints.count ({ noteId, pointIndex }) > 0;
}

const NoteData* PianoRollEditor::findRollNote (int noteId) const noexcept
{
    // This is a linear search, and the result points into the note list, so do not keep it across
    // a change to that list.
    const auto it = std::find_if (notes.begin(), notes.end(), [noteId] (const NoteData& n) { return n.id == noteId; });
    return it != notes.end() ? &*it : nullptr;
}
