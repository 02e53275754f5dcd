/*
 * Turns a press near a note's edge or knob into a start trim, an end resize or a click that adds a
 * note. The press records the original lengths, and for a trim the starts too; a drag step
 * computes new spans from those records, so repeated steps do not add up. Changed spans go to the
 * store in one batch. The release still uses the recorded ids to finish curves, so it has to run
 * before the gesture state is reset.
 */
#include "pianoroll/PianoRollEditor.h"

#include "model/SketchStore.h"
#include "pianoroll/tools/HitTesting.h"

#include <algorithm>
#include <cmath>

// Resizing a note's end, trimming its start, and the end knob of a selected curved note.

namespace
{
constexpr double minLength = 1.0 / 64.0;

double valueOr (const std::map<int, double>& m, int id, double fallback)
{
    const auto it = m.find (id);
    return it != m.end() ? it->second : fallback;
}
} // namespace

// Tries the start edge first, then the end knob, then the end edge, and returns false so that the
// caller can go on to the note body or the empty grid.
bool PianoRollEditor::pressNoteEdgeOrKnob (const PointerEvent& e)
{
    const float x = e.position.x, y = e.position.y;
    int endEdge = noteEndEdgeAt (x, y);
    int startEdge = noteStartEdgeAt (x, y);
    const bool any = activeNoteId >= 0 || ! selectedNoteIds.empty();

    if (endEdge >= 0 && startEdge >= 0 && endEdge != startEdge)
    {
        // With edges at 200 and 201 px the split lies at 200.5: a press at 200 drops the start
        // edge, one at 201 drops the end edge.
        const auto g = getGeometry();
        const float endX = vt::roll::noteFrame (g, *findRollNote (endEdge)).right();
        const float startX = vt::roll::noteFrame (g, *findRollNote (startEdge)).x;
        // Touching notes: the left half of the shared edge is the first note's end.
        if (std::abs (endX - startX) < 3.0f)
            (x < (endX + startX) * 0.5f ? startEdge : endEdge) = -1;
    }

    // Once something is active or selected, a start edge outside the selection is passed over, and
    // the press can still reach the knob or an end edge.
    if (startEdge >= 0 && (! any || isNoteSelected (startEdge)))
    {
        armGestureUndo();
        isResizingNote = true;
        resizingNoteStart = true;
        resizeNoteId = activeNoteId = startEdge;
        resizeOrigLengths.clear();
        resizeOrigStarts.clear();
        if (selectedNoteIds.size() < 2 || selectedNoteIds.count (startEdge) == 0)
            selectedNoteIds = { startEdge };
        for (const auto& n : notes)
            if (selectedNoteIds.count (n.id) > 0)
            {
                resizeOrigLengths[n.id] = n.len;
                resizeOrigStarts[n.id] = n.start;
            }
        setMouseCursor (juce::MouseCursor::LeftEdgeResizeCursor);
        return true;
    }

    // No undo is armed for the knob yet: a press that stays put adds a note on release, and
    // dragEndKnob starts the resize once the pointer has moved far enough.
    if (any)
        if (const int knob = endKnobAt (x, y); knob >= 0)
        {
            endKnobNoteId = knob;
            pressX = x;
            pressY = y;
            setMouseCursor (juce::MouseCursor::DraggingHandCursor);
            return true;
        }

    if (endEdge >= 0)
    {
        if (selectedNoteIds.size() < 2 || selectedNoteIds.count (endEdge) == 0)
            selectedNoteIds = { endEdge };
        activeNoteId = endEdge;
        beginEndResize (endEdge);
        return true;
    }
    return false;
}

void PianoRollEditor::beginEndResize (int noteId)
{
    armGestureUndo();
    isResizingNote = true;
    resizingNoteStart = false;
    resizeNoteId = noteId;
    resizeOrigLengths.clear();
    const bool group = selectedNoteIds.size() > 1 && selectedNoteIds.count (noteId) > 0;
    for (const auto& n : notes)
        if (group ? selectedNoteIds.count (n.id) > 0 : n.id == noteId)
            resizeOrigLengths[n.id] = n.len;
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
}

bool PianoRollEditor::pressTailOrEndZone (const PointerEvent& e, int noteId)
{
    const auto* n = findRollNote (noteId);
    if (n == nullptr)
        return false;
    const auto f = vt::roll::noteFrame (getGeometry(), *n);
    bool takes = false;
    // With a curve, the stretch after its last point is the resize zone: a last point at 0.6 in a
    // note 100 px wide means from just past 62 px on. A last point at 0.95 or later leaves no such
    // zone.
    if (! n->PP.empty())
    {
        double m = 0.0;
        for (const auto& p : n->PP)
            m = std::max (m, p.t);
        // The pointer lies after the end of a curve that stops early.
        takes = f.w > 0.0f && (e.position.x - f.x) / f.w > m + 0.02 && m < 0.95;
    }
    else
    {
        takes = e.position.x >= f.right() - vt::roll::edgeTolerance (f.w);
    }
    if (takes)
        beginEndResize (noteId);
    return takes;
}

void PianoRollEditor::dragEndKnob (const PointerEvent& e)
{
    const float dx = e.position.x - pressX, dy = e.position.y - pressY;
    // The distance is rounded down, so 4.9 px still counts as standing still and 5 px starts the
    // resize.
    if (std::floor (std::sqrt (dx * dx + dy * dy)) <= 4.0f)
        return;
    beginEndResize (endKnobNoteId);
    // Clearing the id hands later drag steps to dragResize and keeps releaseEndKnob from adding a
    // note.
    endKnobNoteId = -1;
    dragResize (e);
}

void PianoRollEditor::dragResize (const PointerEvent& e)
{
    const double b = snapBeatToGrid (xToBeat (e.position.x), e.modifiers.isAltDown());
    if (! std::isfinite (b))
        return;
    std::vector<std::pair<int, std::pair<double, double>>> spans; // id -> (start, length)
    if (resizingNoteStart)
    {
        const double s0 = valueOr (resizeOrigStarts, resizeNoteId, 0.0);
        const double l0 = valueOr (resizeOrigLengths, resizeNoteId, 0.25);
        // The grabbed start stops at beat 0 and 1/64 before its own end: start 4, length 1 and
        // pointer at 6 give 4.984375, so the shift is 0.984375.
        const double d = std::clamp (b, 0.0, std::max (0.0, s0 + l0 - minLength)) - s0;
        for (const auto& [id, s] : resizeOrigStarts)
        {
            const double l = valueOr (resizeOrigLengths, id, 0.25);
            // The end stays put while the start moves: start 0.5, length 1 and a shift of -1 give
            // start 0 and length 1.5. A shorter note in the group whose start would pass its end
            // keeps 1/64 instead.
            const double newStart = std::max (0.0, s + d);
            spans.push_back ({ id, { newStart, std::max (minLength, l + s - newStart) } });
        }
    }
    else
    {
        const auto* n = findRollNote (resizeNoteId);
        const double s = n != nullptr ? n->start : 0.0;
        const double l0 = valueOr (resizeOrigLengths, resizeNoteId, n != nullptr ? n->len : 0.25);
        double len = b - s;
        if (! e.modifiers.isAltDown())
            len = snapBeatToGrid (len + s, false) - s;
        // The group shares the grabbed note's change, not its length: 1 to 1.5 turns a neighbour
        // of 0.25 into 0.75.
        const double d = std::max (minLength, len) - l0;
        for (const auto& [id, l] : resizeOrigLengths)
            if (const auto* m = findRollNote (id))
                spans.push_back ({ id, { m->start, std::max (minLength, l + d) } });
    }

    // One store call per drag step, however many notes: one lock, one change step, and the
    // audio thread never plays a half-resized group.
    std::vector<NoteSpanTarget> changed;
    for (const auto& [id, span] : spans)
    {
        const auto* n = findRollNote (id);
        if (n == nullptr
            || (std::abs (n->start - span.first) < 1.0e-12 && std::abs (n->len - span.second) < 1.0e-12))
            continue;
        changed.push_back ({ id, span.first, span.second });
    }
    if (! changed.empty())
    {
        commitGestureUndo();
        if (resizingNoteStart)
            sketchStore->retimeNotes (changed);
        else
            sketchStore->resizeNotes (changed);
        syncFromStore();
    }
    autoScrollNearEdges (e.position.x, e.position.y);
    repaint();
}

void PianoRollEditor::releaseEndKnob (const PointerEvent& e)
{
    if (endKnobNoteId < 0)
        return;
    endKnobNoteId = -1;
    const float dx = e.position.x - pressX, dy = e.position.y - pressY;
    if (std::floor (std::sqrt (dx * dx + dy * dy)) >= 4.0f)
        return;
    const float p = getPixelsPerBeat();
    const double beat = std::max (0.0, snapBeatToGrid (xToBeat (e.position.x), e.modifiers.isAltDown()));
    // Zoom picks the length: 60 px per beat gives a quarter beat, 30 gives one beat, 10 gives
    // four.
    const double length = p > 50.0f ? 0.25 : p >= 15.0f ? 1.0 : 4.0;
    sketchStore->pushUndoSnapshot();
    const int id = sketchStore->addNote (yToPitch (e.position.y), beat, length);
    if (id < 0)
        return;
    applyNewNoteExpressionDefaults (id);
    applyCurrentDesignToNote (id);
    applyTuningSnapToNote (id);
    activeNoteId = id;
    selectedNoteIds = { id };
    syncFromStore();
}

void PianoRollEditor::releaseResize()
{
    if (! isResizingNote || resizeNoteId < 0)
        return;
    syncFromStore();
    bool added = false;
    for (const auto& n : notes)
    {
        if (n.id != resizeNoteId && resizeOrigLengths.count (n.id) == 0)
            continue;
        // Sets the length of the next drawn note, with an eighth of a beat as the floor.
        if (n.id == resizeNoteId)
            lastNoteLength = std::max (0.125, n.len);
        // A curve that ended with the note reaches the new end too.
        if (! n.PP.empty() && std::abs (n.PP.back().t - 1.0) > 0.01 && ! undoPending)
        {
            sketchStore->insertPitchPoint (n.id, 1.0, n.pitchOffsetAt (n.getEnd()));
            added = true;
        }
    }
    if (added)
        syncFromStore();
}
