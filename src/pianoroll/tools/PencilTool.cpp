/*
 * Routes a Pencil press to the first handler that takes it, and that handler sets the flags which
 * later drag steps and the release read. New notes are written to the store at the press, while
 * moves and resizes record their origins and wait for the drag. Edits go to the store first and
 * reach the editor's notes through syncFromStore. The release lets the gestures finish while their
 * state is intact and then clears it.
 */
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/tools/AudioTrace.h"

#include "model/CurveEvaluation.h"
#include "model/SketchStore.h"

#include <algorithm>
#include <cmath>

// The Pencil: a click on empty grid adds a note and sounds it; a press on a note selects it
// and moves it (Shift: copies it); its edges, tail and end knob resize (PencilResize.cpp).

namespace
{
/** The "Highlight Select" and "Add Pitch Points" modifiers at their default keys. */
bool highlightSelectHeld (const juce::ModifierKeys& m) noexcept { return m.isCtrlDown(); }

/** The straight-line curve value at a fraction (handles ignored), as the press audition hears it. */
double linearCurveValue (const std::vector<PitchPoint>& pp, double f) noexcept
{
    if (pp.empty())
        return 0.0;
    if (f <= pp.front().t)
        return pp.front().value;
    // Needs points ordered by time. Points (0, 0) and (0.5, 2) give 1 at 0.25; two points less
    // than 0.001 apart count as a step, which also avoids dividing by almost nothing.
    for (size_t i = 0; i + 1 < pp.size(); ++i)
        if (f <= pp[i + 1].t)
        {
            const double span = pp[i + 1].t - pp[i].t;
            if (span < 0.001)
                return pp[i].value;
            return pp[i].value + (pp[i + 1].value - pp[i].value) * (f - pp[i].t) / span;
        }
    return pp.back().value;
}

double firstValueOr (const std::vector<PitchPoint>& c, double fallback) noexcept
{
    return c.empty() ? fallback : c.front().value;
}
} // namespace

void PianoRollEditor::pencilPress (const PointerEvent& e)
{
    // The selection box comes first so that a press on a selected note moves the group; for an end
    // zone, knob or tail it returns false and the handlers below get the press.
    if (pencilPressSelectionBox (e) || placePointOnEmptyGrid (e))
        return;
    if (pressNoteEdgeOrKnob (e))
        return;
    const int id = noteIdAt (e.position.x, e.position.y, false, false);
    if (id < 0)
        pencilPressEmptyGrid (e);
    else
        pencilPressNote (e, id);
}

void PianoRollEditor::pencilPressEmptyGrid (const PointerEvent& e)
{
    if (highlightSelectHeld (e.modifiers) && e.isLeft())
    {
        startMarquee (e);
        return;
    }
    if (vt::roll::startAudioTrace (*this, e))
        return;
    activeNoteId = -1;
    selectedPoints.clear();

    const double beat = std::max (0.0, snapBeatToGrid (xToBeat (e.position.x), e.modifiers.isAltDown()));
    const int pitch = snapPitchToScale (yToPitch (e.position.y));
    // The test uses the snapped position, so a press on visibly empty grid can still land on a
    // note; then no second one is added.
    if (isNoteAt (pitch, beat))
        return;

    // Arming and committing together makes the new note an undo step of its own before the store
    // is touched, whereas a resize commits with its first real change.
    armGestureUndo();
    commitGestureUndo();
    const int id = sketchStore->addNote (pitch, beat, std::max (0.125, lastNoteLength));
    applyNewNoteExpressionDefaults (id);
    applyCurrentDesignToNote (id);
    applyCustomRowColourToNote (id, pitch);
    applyTuningSnapToNote (id);
    syncFromStore();

    activeNoteId = id;
    selectedNoteIds = { id };
    drawingNewNote = true;
    newNoteId = id;
    newNoteLengthDragged = false;
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    auditionNoteOn (pitch, 0.0);
}

void PianoRollEditor::pencilPressNote (const PointerEvent& e, int id)
{
    const auto* n = findRollNote (id);
    if (n == nullptr)
        return;
    // A copy, because n points into notes and the calls below may refresh that list.
    const NoteData pressed = *n;
    if (placePointOnNote (e, id))
        return;

    // Shift arms a duplicate without writing one yet: the active note joins the selection, and the
    // origins record the pitch and start of the selected notes for the drag.
    if (e.modifiers.isShiftDown())
    {
        if (activeNoteId >= 0)
            selectedNoteIds.insert (activeNoteId);
        selectedNoteIds.insert (id);
        activeNoteId = id;
        armGestureUndo();
        resetLaneFollow();
        isMovingNote = true;
        duplicateArmed = true;
        duplicateSourceId = id;
        moveNoteId = id;
        moveStartPitch = pressed.nn;
        moveStartBeat = pressed.start;
        moveAnchorX = e.position.x;
        moveAnchorY = e.position.y;
        duplicateOrigins.clear();
        for (const auto& note : notes)
            if (isNoteSelected (note.id))
                duplicateOrigins[note.id] = { note.nn, note.start };
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        return;
    }

    activeNoteId = id;
    if (selectedNoteIds.count (id) == 0)
        selectedNoteIds = { id };
    selectedPoints.clear();
    lastNoteLength = std::max (0.125, pressed.len);
    loadNoteDesign (id);

    // Comes after the selection is settled, because beginEndResize reads it to choose between one
    // note and the group.
    if (pressTailOrEndZone (e, id))
        return;

    armGestureUndo();
    resetLaneFollow();
    isMovingNote = true;
    moveNoteId = id;
    moveStartPitch = pressed.nn;
    moveStartBeat = pressed.start;
    moveAnchorX = e.position.x;
    moveAnchorY = e.position.y;
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);

    // Where along the note the press fell, for example 0.5 for beat 5 in a note from 4 to 6; a
    // note without length or a grid without width gives 0.
    const double f = pressed.len > 0.0 && getPixelsPerBeat() > 0.0f
                         ? std::clamp ((xToBeat (e.position.x) - pressed.start) / pressed.len, 0.0, 1.0)
                         : 0.0;
    if (selectedNoteIds.size() < 2)
    {
        lastExprValues = { firstValueOr (pressed.PressP, 1.0), firstValueOr (pressed.SlideP, 0.5),
                           firstValueOr (pressed.PanP, 0.5) };
        auditionNoteOn (pressed.nn, linearCurveValue (pressed.PP, f));
    }

    if (pressed.PP.size() >= 2 && selectedNoteIds.size() < 2)
        pressSegment (e, id, f);

    moveOrigins.clear();
    for (const auto& note : notes)
        if (isNoteSelected (note.id))
            moveOrigins[note.id] = { note.nn, note.start };
}

// Checks the gestures in a fixed order, because one can turn into another: dragEndKnob clears its
// id and sets isResizingNote, so the following step lands in dragResize.
bool PianoRollEditor::pencilDrag (const PointerEvent& e)
{
    if (dragPlacedPoint (e))
        return true;
    if (drawingNewNote && newNoteId >= 0)
    {
        pencilDragNewNote (e);
        return true;
    }
    if (endKnobNoteId >= 0)
    {
        dragEndKnob (e);
        return true;
    }
    // Bézier handle drags come with the curve gestures.
    if (isResizingNote && resizeNoteId >= 0)
    {
        dragResize (e);
        return true;
    }
    if (isMovingNote && moveNoteId >= 0)
    {
        pencilDragMove (e);
        return true;
    }
    return false;
}

void PianoRollEditor::pencilDragNewNote (const PointerEvent& e)
{
    const bool alt = e.modifiers.isAltDown();
    const auto note = sketchStore->findNote (newNoteId);
    if (! note)
        return;
    if (e.modifiers.isShiftDown())
    {
        const double end = snapBeatToGrid (xToBeat (e.position.x), alt);
        const double wanted = end - note->start;
        // Alt allows lengths down to 1/32; without it the wanted length is raised to the snapped
        // quarter beat and snapped again. The floor in the next statement covers a snap that
        // yields less.
        const double len = alt ? std::max (1.0 / 32.0, wanted)
                               : snapBeatToGrid (std::max (snapBeatToGrid (0.25, false), wanted), false);
        const double target = std::max (1.0 / 32.0, len);
        if (std::abs (target - note->len) > 1.0e-12)
            sketchStore->resizeNote (newNoteId, target);
        // Tells pencilRelease to remember this length for the next note; a plain click leaves the
        // remembered one alone.
        newNoteLengthDragged = true;
    }
    else
    {
        const double beat = std::max (0.0, snapBeatToGrid (xToBeat (e.position.x), alt));
        const int pitch = snapPitchToScale (yToPitch (e.position.y));
        if (pitch != note->nn || std::abs (beat - note->start) > 1.0e-12)
        {
            sketchStore->moveNote (newNoteId, pitch, beat);
            applyTuningSnapToNote (newNoteId);
        }
        // Sounds again only on a new pitch, so moving sideways does not retrigger the note.
        if (pitch != previewNotePitch)
            auditionNoteOn (pitch, 0.0);
    }
    syncFromStore();
    autoScrollNearEdges (e.position.x, e.position.y);
    repaint();
}

void PianoRollEditor::pencilRelease (const PointerEvent& e)
{
    releaseAudition();
    if (drawingNewNote && newNoteId >= 0 && newNoteLengthDragged)
        if (const auto note = sketchStore->findNote (newNoteId))
            lastNoteLength = std::max (0.125, note->len);
    drawingNewNote = false;
    newNoteId = -1;
    newNoteLengthDragged = false;

    if (isMovingNote || isResizingNote)
        setMouseCursor (juce::MouseCursor::CrosshairCursor);
    if (isMovingNote)
        applyTuningSnapToNotes (tuningSnapMovedIds);
    tuningSnapMovedIds.clear();
    // These handlers read the ids and recorded origins that resetPencilState clears, so the reset
    // has to come last.
    releaseEndKnob (e);
    releaseResize();
    releaseSegment (e);
    resetPencilState();
}

void PianoRollEditor::resetPencilState()
{
    isMovingNote = false;
    moveNoteId = -1;
    isResizingNote = false;
    resizingNoteStart = false;
    resizeNoteId = -1;
    resizeOrigLengths.clear();
    resizeOrigStarts.clear();
    endKnobNoteId = -1;
    moveCurveOffset = 0.0;
    segmentHoldPending = false;
    // Has to be tested before segmentNoteId is set to -1 below.
    if (segmentNoteId >= 0)
        noteBoxMode = false; // set by the hold that turned the segment press into a move
    segmentDrag = false;
    segmentNoteId = segmentFirstIndex = segmentSecondIndex = -1;
    segmentPressCurve.clear();
    holdNoteId = -1;
    duplicateArmed = false;
    duplicateDone = false;
    duplicateSourceId = -1;
    duplicateIdMap.clear();
    duplicateOrigins.clear();
    moveOrigins.clear();
    // releaseResize still tests this flag, so clearing it earlier would change which curves get an
    // end point.
    undoPending = false;
    resetPointPlacement();
}

void PianoRollEditor::clearStaleDragStates()
{
    // A release that never arrived (focus lost mid-drag) must not leave a gesture running.
    if (! (isMovingNote || isResizingNote || marqueeActive || moveNoteId >= 0 || resizeNoteId >= 0 || groupMoveActive
           || noteBoxDragActive))
        return;
    // resetPencilState leaves the new-note, marquee and group-move states alone, so they are
    // cleared separately here.
    resetPencilState();
    marqueeActive = false;
    groupMoveActive = noteBoxDragActive = false;
    groupMoveStarts.clear();
    noteBoxStarts.clear();
    noteBoxMode = false;
    drawingNewNote = false;
    newNoteId = -1;
}
