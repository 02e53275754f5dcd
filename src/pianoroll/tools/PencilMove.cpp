/*
 * Turns the distance between the pointer and the press anchor into a beat shift and a semitone
 * shift, and applies them to the positions stored at the press, so steps do not add up rounding.
 * An armed duplicate first becomes real copies, which then take the place of the originals as the
 * notes being moved. Each step edits the store, syncs the roll from it, and then updates the lane
 * points, the preview pitch and the scroll position.
 */
#include "pianoroll/PianoRollEditor.h"

#include "model/SketchStore.h"

#include <algorithm>
#include <cmath>

// Moving the pressed note (or the selection) by the drag, and the Shift copies.

namespace
{
// Halves go away from zero, so -1.5 gives -2, whereas the Ctrl path's floor gives -1.
int nearest (double v) noexcept { return static_cast<int> (std::round (v)); }
} // namespace

// Inserts a copy of each selected note and hands the drag over to the copies: the selection and
// the moved note switch to the new ids, and duplicateIdMap links each source to its copy. The sync
// must follow the inserts, because the move looks the copies up among the roll's notes.
void PianoRollEditor::pencilMakeCopies()
{
    commitGestureUndo();
    std::vector<std::pair<int, NoteData>> sources;
    for (const auto& n : notes)
        if (isNoteSelected (n.id))
            sources.emplace_back (n.id, n);
    std::set<int> copies;
    for (auto& [sourceId, note] : sources)
    {
        const int copy = sketchStore->insertNote (note);
        duplicateIdMap[sourceId] = copy;
        copies.insert (copy);
        if (sourceId == duplicateSourceId)
            moveNoteId = activeNoteId = copy;
    }
    selectedNoteIds = copies;
    syncFromStore();
    duplicateArmed = false;
    duplicateDone = true;
}

void PianoRollEditor::pencilDragMove (const PointerEvent& e)
{
    const float dx = e.position.x - moveAnchorX, dy = e.position.y - moveAnchorY;
    if (segmentHoldPending && (std::abs (dx) > 3.0f || std::abs (dy) > 3.0f))
        segmentHoldPending = false;

    if (segmentDrag && segmentNoteId >= 0)
    {
        // A hold has turned the segment press into a move of the whole note.
        if (noteBoxMode)
            segmentDrag = false;
        else
        {
            dragSegment (e);
            return;
        }
    }

    if (duplicateArmed && ! duplicateDone)
    {
        // Straight-line distance: 3 px across and 4 px down make exactly 5 and trigger the copies.
        if (std::sqrt (dx * dx + dy * dy) < 5.0f)
            return;
        pencilMakeCopies();
    }

    const float p = getPixelsPerBeat(), r = getRowHeight();
    double db = p > 0.0f ? static_cast<double> (dx / p) : 0.0;
    const double ds = r > 0.0f ? static_cast<double> (-dy / r) : 0.0;
    const bool ctrl = e.modifiers.isCtrlDown();
    // Screen y grows downwards, so ds is positive for an upward drag. With Ctrl, 1.7 rows up split
    // into k = 2 and frac = -0.3; without it the fraction is dropped.
    const int k = ctrl ? static_cast<int> (std::floor (ds + 0.5)) : nearest (ds);
    const double frac = ctrl ? ds - k : 0.0;
    // The grid applies to the pressed note's new start, not to the shift: a start of 1.1 that
    // snaps to 2.0 gives db = 0.9, and the other notes move by that same amount.
    if (! e.modifiers.isAltDown())
        db = snapBeatToGrid (moveStartBeat + db, false) - moveStartBeat;

    std::vector<NoteMoveTarget> targets;
    if (duplicateDone && ! duplicateIdMap.empty())
    {
        // Copies are placed from their source's position at the press and take no curve offset.
        for (const auto& [source, copy] : duplicateIdMap)
            if (const auto it = duplicateOrigins.find (source); it != duplicateOrigins.end())
                targets.push_back ({ copy, snapPitchToScale (std::clamp (it->second.first + k, 0, 127)),
                                     std::max (0.0, it->second.second + db), 0.0 });
    }
    else
    {
        // The curve carries the fraction of a semitone a Ctrl move adds; a plain move takes
        // back what an earlier Ctrl step left there.
        const double c = frac - moveCurveOffset;
        // Only the difference from the offset already applied is sent: after 0.3, a fraction of
        // 0.4 adds 0.1, and releasing Ctrl then takes back 0.4.
        const double curve = std::abs (c) > 0.0001 ? c : 0.0;
        if (selectedNoteIds.size() < 2 || moveOrigins.empty())
            targets.push_back ({ moveNoteId, snapPitchToScale (std::clamp (moveStartPitch + k, 0, 127)),
                                 std::max (0.0, moveStartBeat + db), curve });
        else
            for (const int id : selectedNoteIds)
                if (const auto it = moveOrigins.find (id); it != moveOrigins.end())
                    targets.push_back ({ id, snapPitchToScale (std::clamp (it->second.first + k, 0, 127)),
                                         std::max (0.0, it->second.second + db), curve });
        if (std::abs (curve) > 0.0)
            moveCurveOffset += curve;
    }
    const bool movedCopies = duplicateDone && ! duplicateIdMap.empty();

    // Only a step that changes something edits the sketch (and pushes the press's undo step).
    const bool changes = std::any_of (targets.begin(), targets.end(), [this] (const NoteMoveTarget& t) {
        const auto* n = findRollNote (t.id);
        return n != nullptr && (n->nn != t.pitch || std::abs (n->start - t.start) > 1.0e-12 || t.curveOffset != 0.0);
    });
    if (changes)
    {
        commitGestureUndo();
        moveNotesWithTuningSnap (targets);
        tuningSnapMovedIds.clear();
        for (const auto& t : targets)
            tuningSnapMovedIds.insert (t.id);
        syncFromStore();
    }
    // Copies leave the lane where it is; moved notes take their lane points along.
    if (! movedCopies)
    {
        std::vector<std::pair<int, double>> starts;
        if (selectedNoteIds.size() < 2 || moveOrigins.empty())
            starts.emplace_back (moveNoteId, moveStartBeat);
        else
            for (const int id : selectedNoteIds)
                if (const auto it = moveOrigins.find (id); it != moveOrigins.end())
                    starts.emplace_back (id, it->second.second);
        // Gets the starts from the press together with the whole shift, not the change since the
        // last step.
        moveLanePointsAlong (starts, db);
    }

    if (! duplicateDone && selectedNoteIds.size() < 2 && previewNotePitch >= 0)
        if (const auto* n = findRollNote (moveNoteId))
        {
            // The first curve point counts towards the heard pitch: note 60 with a first value of
            // 1.6 gives 62, a bend of 3 if the preview started at 59.
            const int q = n->nn + (n->PP.empty() ? 0 : nearest (n->PP.front().value));
            sendPreviewBend (q - previewNotePitch);
            previewBentPitch = q;
        }

    const float oldX = scrollX, oldY = scrollY;
    autoScrollNearEdges (e.position.x, e.position.y);
    if (! duplicateDone)
    {
        // Scrolling slides the notes under a resting pointer, so the anchor slides with them: half
        // a beat at 40 px per beat moves it 20 px left, and the next step's dx grows by 20.
        moveAnchorX -= p * (scrollX - oldX);
        moveAnchorY -= r * (scrollY - oldY);
    }
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    repaint();
}
