#include "pianoroll/PianoRollEditor.h"

#include "core/model/SketchStore.h"
#include "generators/algorithms/Arpeggio.h"
#include "editor/services/ShortcutRegistry.h"

#include <algorithm>
#include <array>
#include <cmath>

// The Stamp tool in the grid: a press on empty grid arms a chord that the release places (the
// drag to the right sets its length); a press on a note selects and moves it; the "Highlight
// Select" modifier draws a rubber band or toggles a note in the selection.

namespace
{
constexpr std::array<double, 7> arpSteps { 4.0, 2.0, 1.0, 0.5, 0.25, 0.125, 0.0625 };
constexpr std::array<int, 4> arpPatterns { 0, 1, 2, 5 }; // Up, Down, Up/Down, Random
} // namespace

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

int PianoRollEditor::addStampNote (int pitch, double start, double length, int velocity)
{
    const int id = sketchStore->addNote (pitch, start, length);
    if (id < 0)
        return id;
    applyNewNoteExpressionDefaults (id);
    applyCurrentDesignToNote (id);
    applyCustomRowColourToNote (id, pitch);
    sketchStore->setVelocity (id, velocity);
    selectedNoteIds.insert (id);
    return id;
}

void PianoRollEditor::placeStampChord (double length)
{
    auto intervals = getCurrentChordIntervals();
    if (intervals.empty())
        intervals = { 0 };
    sketchStore->pushUndoSnapshot();
    selectedNoteIds.clear();
    int root = stampPlacePitch;
    int bass = -1;
    if (stampBassOn && intervals.size() >= 2)
    {
        bass = snapPitchToScale (std::clamp (root, 0, 127));
        root += 12;
    }
    const auto chordPitch = [&] (int i) { return snapPitchToScale (std::clamp (root + i, 0, 127)); };

    if (stampArpOn && intervals.size() >= 2)
    {
        std::vector<NoteData> held;
        const auto hold = [&] (int pitch) {
            NoteData n;
            n.nn = pitch;
            n.start = stampPlaceBeat;
            n.len = length;
            n.vel = 100;
            held.push_back (n);
        };
        if (bass >= 0 && stampBassInArp)
            hold (bass);
        for (const int i : intervals)
            hold (chordPitch (i));
        const auto steps = generateArpeggio (held, arpSteps[static_cast<size_t> (std::clamp (stampArpRate, 0, 6))], stampArpFeel,
                                             stampArpGate, arpPatterns[static_cast<size_t> (std::clamp (stampArpPattern, 0, 3))], 42);
        for (size_t k = 0; k < steps.size(); ++k)
            if (const int id = addStampNote (steps[k].nn, steps[k].start, steps[k].len, steps[k].vel); k == 0)
                activeNoteId = id;
        if (bass >= 0 && ! stampBassInArp)
            addStampNote (bass, stampPlaceBeat, length, 100);
        return;
    }
    for (size_t k = 0; k < intervals.size(); ++k)
        if (const int id = addStampNote (chordPitch (intervals[k]), stampPlaceBeat, length, 100); k == 0)
            activeNoteId = id;
    if (bass >= 0)
        addStampNote (bass, stampPlaceBeat, length, 100);
}
