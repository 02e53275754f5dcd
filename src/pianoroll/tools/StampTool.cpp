#include "pianoroll/PianoRollEditor.h"

#include "model/SketchStore.h"
#include "services/ShortcutRegistry.h"

#include <algorithm>
#include <array>
#include <cmath>

// The Stamp tool in the grid: a press on empty grid arms a chord that the release places (the
// drag to the right sets its length); a press on a note selects and moves it; the "Highlight
// Select" modifier draws a rubber band or toggles a note in the selection.

void PianoRollEditor::toggleNoteInSelection (int n)
{
    if (isNoteSelected (n))
    {
        selectedNoteIds.erase (n);
        if (activeNoteId == n)
            activeNoteId = selectedNoteIds.empty() ? -1 : *selectedNoteIds.begin();
        return;
    }
    if (activeNoteId >= 0)
        selectedNoteIds.insert (activeNoteId);
    selectedNoteIds.insert (n);
    activeNoteId = n;
}

void PianoRollEditor::stampPress (const PointerEvent& e)
{
    const float x = e.position.x, y = e.position.y;
    const int n = noteIdAt (x, y, false, false);
    if (ShortcutRegistry::getInstance().isModifierHeld (0, e.modifiers))
    {
        if (n >= 0)
            toggleNoteInSelection (n);
        else
        {
            startMarquee (e);
            stampGhostHidden = true;
        }
        repaint();
        return;
    }
    if (n >= 0 && e.modifiers.isShiftDown())
    {
        toggleNoteInSelection (n);
        repaint();
        return;
    }
    if (n >= 0)
    {
        stampGhostHidden = true;
        activeNoteId = n;
        if (selectedNoteIds.size() > 1 && isNoteSelected (n))
        {
            startGroupMove (e, false);
            return;
        }
        selectedNoteIds = { n };
        if (const auto* note = findRollNote (n))
        {
            armGestureUndo();
            resetLaneFollow();
            isMovingNote = true;
            moveNoteId = n;
            moveStartPitch = note->nn;
            moveStartBeat = note->start;
            moveAnchorX = x;
            moveAnchorY = y;
            moveOrigins = { { n, { note->nn, note->start } } };
            setMouseCursor (juce::MouseCursor::DraggingHandCursor);
            return;
        }
    }
    // The Patterns page places the chosen pattern at once; without a choice it arms a chord
    // as the Chords page does.
    if (stampMode == 1 && selectedPatternIndex >= 0)
    {
        placePattern (snapBeatToGridNonNegative (xToBeat (x), false), yToPitch (y));
        return;
    }
    stampPlaceBeat = snapBeatToGridNonNegative (xToBeat (x), false);
    stampPlacePitch = yToPitch (y);
    stampPlacePending = true;
    stampGhostHidden = false;
    repaint();
}

bool PianoRollEditor::stampRelease (const PointerEvent& e)
{
    stampGhostHidden = false;
    if (! stampPlacePending || currentTool != Tool::stamp)
        return false;
    stampPlacePending = false;
    const double end = snapBeatToGrid (xToBeat (e.position.x), false);
    double length = std::max (0.0, end) - stampPlaceBeat;
    const bool dragged = length >= 0.25;
    if (! dragged)
        length = std::max (1.0 / 64.0, stampLengthBeats);
    placeStampChord (length);
    if (dragged)
        stampLengthBeats = lastNoteLength = length;
    syncFromStore();
    repaint();
    return true;
}

void PianoRollEditor::placeStampChord (double length)
{
    auto plan = planStampChord (stampPlaceBeat, stampPlacePitch, length);
    sketchStore->pushUndoSnapshot();
    selectedNoteIds.clear();
    for (auto& p : plan)
        styleNewNote (p.note, true);
    std::vector<NoteData> notesToAdd;
    notesToAdd.reserve (plan.size());
    for (const auto& p : plan)
        notesToAdd.push_back (p.note);
    // One store call: the audio thread never plays half a chord.
    selectedNoteIds = sketchStore->addNotes ({}, notesToAdd);
    activeNoteId = notesToAdd.empty() ? -1 : notesToAdd.front().id;
}
