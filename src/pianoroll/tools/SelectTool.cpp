#include "pianoroll/PianoRollEditor.h"

#include "model/SketchStore.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

// The Select tool: a rubber band chooses notes, a press on a selected note moves the selection
// (Shift: copies of it), and the eight handles of the box around it stretch it in time and
// pitch. Every drag step is one store call; the gesture is one undo step, pushed at its first
// edit.

namespace
{
/** The band's selection between its anchor and moving corner. The Brush's band leaves the
    selected points alone, and the active note too while the band selects no note. */
void selectUnderBand (PianoRollEditor& roll, bool additive)
{
    const auto points = roll.selectedPoints;
    const int active = roll.activeNoteId;
    roll.marqueeSelect (roll.marqueeStart.x, roll.marqueeStart.y, roll.marqueeEnd.x, roll.marqueeEnd.y, additive);
    if (! roll.marqueeKeepsPoints)
        return;
    roll.selectedPoints = points;
    if (roll.selectedNoteIds.empty())
        roll.activeNoteId = active;
}
} // namespace

void PianoRollEditor::selectPress (const PointerEvent& e)
{
    const float x = e.position.x, y = e.position.y;
    if (const int h = hitTestNoteSelectionHandle (x, y); h >= 0)
    {
        startNoteBoxDrag (h);
        return;
    }
    const int n = noteIdAt (x, y, false, false);
    if (! selectedNoteIds.empty() && n >= 0 && isNoteSelected (n))
    {
        startGroupMove (e, e.modifiers.isShiftDown());
        return;
    }
    startMarquee (e);
}

void PianoRollEditor::startMarquee (const PointerEvent& e)
{
    marqueeActive = true;
    marqueeKeepsPoints = false;
    marqueeStart = marqueeEnd = e.position;
    marqueeAnchorBeat = xToBeat (e.position.x);
    marqueeAnchorPitch = yToPitch (e.position.y);
    if (! e.modifiers.isShiftDown())
    {
        selectedNoteIds.clear();
        selectedPoints.clear();
        activeNoteId = -1;
    }
    repaint();
}

void PianoRollEditor::startGroupMove (const PointerEvent& e, bool duplicate)
{
    armGestureUndo();
    groupMoveActive = true;
    groupMovePressX = e.position.x;
    groupMovePressY = e.position.y;
    groupMoveStarts.clear();
    for (const auto& n : notes)
        if (isNoteSelected (n.id))
            groupMoveStarts[n.id] = { n.nn, n.start };
    duplicateOnDrag = duplicate;
    groupDuplicated = false;
    groupDuplicateIds.clear();
    groupMoveEdited = false;
    resetLaneFollow();
    setMouseCursor (toolCursors[9]);
}

void PianoRollEditor::startNoteBoxDrag (int handle)
{
    armGestureUndo();
    noteBoxDragActive = true;
    noteBoxHandle = handle;
    noteBoxStartBounds = getSelectedNotesBounds();
    noteBoxStarts.clear();
    for (const auto& n : notes)
        if (isNoteSelected (n.id))
            noteBoxStarts[n.id] = { n.start, n.len, n.nn, n.PP };
}

bool PianoRollEditor::selectDrag (const PointerEvent& e)
{
    if (marqueeActive && currentTool != Tool::point)
    {
        marqueeStart = { beatToX (marqueeAnchorBeat), pitchToY (marqueeAnchorPitch) };
        marqueeEnd = e.position;
        selectUnderBand (*this, e.modifiers.isShiftDown());
        autoScrollNearEdges (e.position.x, e.position.y);
        repaint();
        return true;
    }
    if (groupMoveActive)
    {
        dragGroupMove (e);
        return true;
    }
    if (noteBoxDragActive)
    {
        dragNoteBox (e);
        return true;
    }
    return false;
}

void PianoRollEditor::makeGroupCopies()
{
    commitGestureUndo();
    groupDuplicateIds.clear();
    std::map<int, GroupMoveStart> starts;
    std::set<int> copies;
    for (const auto& n : notes)
        if (isNoteSelected (n.id))
        {
            const int copy = sketchStore->insertNote (n);
            groupDuplicateIds[n.id] = copy;
            if (const auto it = groupMoveStarts.find (n.id); it != groupMoveStarts.end())
                starts[copy] = it->second;
            copies.insert (copy);
        }
    groupMoveStarts = std::move (starts);
    selectedNoteIds = copies;
    if (! copies.empty())
        activeNoteId = *copies.begin();
    duplicateOnDrag = false;
    groupDuplicated = true;
    syncFromStore();
}

void PianoRollEditor::dragGroupMove (const PointerEvent& e)
{
    const float dx = e.position.x - groupMovePressX, dy = e.position.y - groupMovePressY;
    if (duplicateOnDrag && ! groupDuplicated)
    {
        if (std::sqrt (dx * dx + dy * dy) < 5.0f)
            return;
        makeGroupCopies();
    }
    double d = xToBeat (e.position.x) - xToBeat (groupMovePressX);
    if (! e.modifiers.isAltDown())
        d = snapBeatToGrid (d, false);
    const int k = yToPitch (e.position.y) - yToPitch (groupMovePressY);

    // Many moving notes: one pass indexes the roll's notes instead of a search per note.
    std::unordered_map<int, const NoteData*> byId;
    if (groupMoveStarts.size() > 16)
    {
        byId.reserve (notes.size());
        for (const auto& n : notes)
            byId.try_emplace (n.id, &n);
    }
    const auto find = [this, &byId] (int id) -> const NoteData* {
        if (byId.empty())
            return findRollNote (id);
        const auto it = byId.find (id);
        return it != byId.end() ? it->second : nullptr;
    };
    std::vector<NoteMoveTarget> targets;
    for (const auto& [id, s0] : groupMoveStarts)
        if (const auto* n = find (id);
            n != nullptr && (n->nn != std::clamp (s0.pitch + k, 0, 127) || std::abs (n->start - std::max (0.0, s0.start + d)) > 1.0e-12))
            targets.push_back ({ id, std::clamp (s0.pitch + k, 0, 127), std::max (0.0, s0.start + d), 0.0 });
    if (! targets.empty())
    {
        commitGestureUndo();
        // Moved notes take the tuning's nearest steps again in the same store change, inside
        // the gesture's undo step.
        moveNotesWithTuningSnap (targets);
        groupMoveEdited = true;
        syncFromStore();
    }
    std::vector<std::pair<int, double>> starts;
    for (const auto& [id, s0] : groupMoveStarts)
        starts.emplace_back (id, s0.start);
    moveLanePointsAlong (starts, d);
    setMouseCursor (toolCursors[8]);
    autoScrollNearEdges (e.position.x, e.position.y);

    if (selectedNoteIds.size() <= 1 && previewNotePitch >= 0)
        if (const auto* a = findRollNote (activeNoteId))
        {
            const int b = a->nn + static_cast<int> (std::round (a->PP.empty() ? 0.0 : a->PP.front().value));
            sendPreviewBend (b - previewNotePitch);
            previewBentPitch = b;
        }
    repaint();
}

bool PianoRollEditor::selectRelease (const PointerEvent& e)
{
    bool any = false;
    if (marqueeActive)
    {
        marqueeActive = false;
        marqueeStart = { beatToX (marqueeAnchorBeat), pitchToY (marqueeAnchorPitch) };
        if (currentTool != Tool::point)
            selectUnderBand (*this, e.modifiers.isShiftDown());
        // The Pencil's band arms the selection box.
        if (currentTool == Tool::pencil && ! selectedNoteIds.empty())
            selectAllActive = noteBoxMode = true;
        any = true;
    }
    if (groupMoveActive)
    {
        groupMoveActive = false;
        groupMoveStarts.clear();
        duplicateOnDrag = groupDuplicated = false;
        groupDuplicateIds.clear();
        if (groupMoveEdited)
            applyTuningSnapToNotes (selectedNoteIds);
        groupMoveEdited = false;
        syncFromStore();
        setMouseCursor (getToolCursor());
        any = true;
    }
    if (noteBoxDragActive)
    {
        noteBoxDragActive = false;
        noteBoxHandle = -1;
        noteBoxStarts.clear();
        any = true;
    }
    if (any)
    {
        stampGhostHidden = false; // the band or move the Stamp tool hid its ghost for is over
        repaint();
    }
    return any;
}
