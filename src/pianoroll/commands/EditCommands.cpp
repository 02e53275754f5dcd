#include "pianoroll/commands/EditCommands.h"

#include "core/model/CurveEvaluation.h"
#include "core/model/SketchStore.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/commands/RollNoteActions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace vt::roll
{
namespace
{
using Roll = PianoRollEditor;

bool timeRangeValid (const Roll& roll) noexcept { return roll.timeRangeOn && roll.timeRangeStart < roll.timeRangeEnd; }

/** The selected notes of the roll's copy, in its order (the active note only when selected). */
std::vector<NoteData> selectedNotes (const Roll& roll)
{
    std::vector<NoteData> out;
    for (const auto& n : roll.notes)
        if (roll.selectedNoteIds.count (n.id) != 0)
            out.push_back (n);
    return out;
}

/** Inserts the notes in one store change and makes them the selection, the first active. */
void insertAndSelect (Roll& roll, std::vector<NoteData> added)
{
    roll.selectedNoteIds = roll.sketchStore->addNotes ({}, added);
    roll.selectedPoints.clear();
    roll.activeNoteId = added.empty() ? -1 : added.front().id;
    roll.syncFromStore();
    roll.applyTuningSnapToNotes (roll.selectedNoteIds);
    roll.repaint();
}

void nudgeSelectedPoints (Roll& roll, double step)
{
    std::map<int, std::vector<PitchPointMove>> moves;
    for (const auto& [noteId, index] : roll.selectedPoints)
        if (const auto* n = roll.findRollNote (noteId); n != nullptr && index >= 0 && index < static_cast<int> (n->PP.size()))
        {
            const auto& p = n->PP[static_cast<size_t> (index)];
            moves[noteId].push_back ({ p.value + step, p.t, index });
        }
    if (moves.empty())
        return;
    roll.sketchStore->pushUndoSnapshot();
    for (const auto& [noteId, list] : moves)
        roll.sketchStore->movePitchPoints (noteId, list);
    roll.syncFromStore();
    roll.repaint();
}

void transposeNotes (Roll& roll, int direction, bool octave)
{
    const bool anyPicked = ! roll.selectedNoteIds.empty() || roll.activeNoteId >= 0;
    std::vector<const NoteData*> targets;
    std::vector<int> pitches;
    for (const auto& n : roll.notes)
        if (! anyPicked || roll.selectedNoteIds.count (n.id) != 0 || n.id == roll.activeNoteId)
        {
            targets.push_back (&n);
            pitches.push_back (n.nn);
        }
    if (targets.empty())
        return;
    std::function<bool (int)> inScale;
    if (! octave && roll.scaleHighlightOn && roll.scaleLock)
        inScale = [&roll] (int p) { return roll.isPitchInScale (p); };
    const auto moved = transposedPitches (pitches, direction, octave, inScale);
    // A refused transposition changes nothing and keeps the redo history.
    if (! moved)
        return;
    std::vector<NoteMoveTarget> moves;
    moves.reserve (targets.size());
    for (size_t i = 0; i < targets.size(); ++i)
        moves.push_back ({ targets[i]->id, (*moved)[i], targets[i]->start, 0.0 });
    roll.sketchStore->pushUndoSnapshot();
    roll.sketchStore->moveNotes (moves);
    roll.syncFromStore();
    roll.repaint();
}

/** Whether aligning the note-on would move the note's pitch (the curve's start rounds to a
    whole step that keeps the pitch in range). */
bool alignWouldChange (const NoteData& n)
{
    if (n.PP.empty())
        return false;
    const double v = evaluatePitchCurve (n.PP, 0.0);
    if (! std::isfinite (v) || std::abs (v) > 1000.0)
        return false;
    const int k = static_cast<int> (std::round (v));
    return k != 0 && n.nn + k >= 0 && n.nn + k <= 127;
}
} // namespace

std::optional<std::vector<int>> transposedPitches (const std::vector<int>& pitches, int direction, bool octave,
                                                   const std::function<bool (int)>& inScale)
{
    const int dir = direction < 0 ? -1 : 1;
    std::vector<int> out;
    out.reserve (pitches.size());
    for (const int p : pitches)
    {
        int q = p + dir * (octave ? 12 : 1);
        if (! octave && inScale)
            while (q >= 0 && q <= 127 && ! inScale (q))
                q += dir;
        if (q < 0 || q > 127)
            return std::nullopt;
        out.push_back (q);
    }
    return out;
}

std::vector<NoteData> clipNotes (const std::vector<NoteData>& notes, double base)
{
    std::vector<NoteData> out = notes;
    for (auto& n : out)
        n.start -= base;
    return out;
}

bool undoSketch (Roll& roll)
{
    if (! roll.sketchStore->canUndo())
        return false;
    roll.sketchStore->undo();
    roll.syncFromStore();
    roll.activeNoteId = -1;
    roll.repaint();
    return true;
}

bool redoSketch (Roll& roll)
{
    if (! roll.sketchStore->canRedo())
        return false;
    roll.sketchStore->redo();
    roll.syncFromStore();
    roll.activeNoteId = -1;
    roll.repaint();
    return true;
}

void selectAllNotes (Roll& roll)
{
    if (roll.currentTool == RollTool::point)
    {
        roll.selectedPoints.clear();
        for (const auto& n : roll.notes)
            if (roll.selectedNoteIds.empty() || roll.selectedNoteIds.count (n.id) != 0)
                for (int i = 0; i < static_cast<int> (n.PP.size()); ++i)
                    roll.selectedPoints.insert ({ n.id, i });
        roll.repaint();
        return;
    }
    roll.selectedNoteIds.clear();
    for (const auto& n : roll.notes)
        if (! n.ghosted)
            roll.selectedNoteIds.insert (n.id);
    if (! roll.notes.empty())
        roll.activeNoteId = roll.notes.front().id;
    roll.selectAllActive = true;
    roll.repaint();
}

void deselectAll (Roll& roll)
{
    roll.activeNoteId = -1;
    roll.selectedNoteIds.clear();
    roll.selectedPoints.clear();
    roll.timeRangeOn = false;
    roll.selectAllActive = false;
    roll.repaint();
}

void copySelectedNotes (Roll& roll)
{
    const auto chosen = selectedNotes (roll);
    double base = std::numeric_limits<double>::max();
    for (const auto& n : chosen)
        base = std::min (base, n.start);
    if (timeRangeValid (roll))
        base = roll.timeRangeStart;
    roll.noteClipboard = clipNotes (chosen, chosen.empty() ? 0.0 : base);
}

void cutSelectedNotes (Roll& roll)
{
    if (roll.selectedNoteIds.empty())
        return;
    copySelectedNotes (roll);
    roll.sketchStore->pushUndoSnapshot();
    removeNotes (roll, roll.selectedNoteIds);
    roll.syncFromStore();
    roll.repaint();
}

void pasteNotesAtMarker (Roll& roll)
{
    if (roll.noteClipboard.empty())
        return;
    roll.sketchStore->pushUndoSnapshot();
    auto pasted = roll.noteClipboard;
    for (auto& n : pasted)
        n.start = std::max (0.0, n.start + roll.markerBeat);
    insertAndSelect (roll, std::move (pasted));
}

void duplicateSelectedNotes (Roll& roll)
{
    auto copies = selectedNotes (roll);
    if (copies.empty())
        return;
    roll.sketchStore->pushUndoSnapshot();
    double first = std::numeric_limits<double>::max(), last = std::numeric_limits<double>::lowest();
    for (const auto& n : copies)
    {
        first = std::min (first, n.start);
        last = std::max (last, n.start + n.len);
    }
    const double shift = timeRangeValid (roll) ? roll.timeRangeEnd - roll.timeRangeStart : last - first;
    for (auto& n : copies)
        n.start += shift;
    insertAndSelect (roll, std::move (copies));
}

void deleteSelection (Roll& roll)
{
    auto& store = *roll.sketchStore;
    if (roll.currentTool == RollTool::point && ! roll.selectedPoints.empty())
    {
        store.pushUndoSnapshot();
        // Highest index first, so the indices still to remove stay valid.
        for (auto it = roll.selectedPoints.rbegin(); it != roll.selectedPoints.rend(); ++it)
            store.removePitchPoint (it->first, it->second);
        roll.selectedPoints.clear();
        roll.syncFromStore();
        roll.repaint();
        return;
    }
    std::set<int> ids = roll.selectedNoteIds;
    if (ids.empty() && roll.activeNoteId >= 0)
        ids.insert (roll.activeNoteId);
    if (ids.empty())
        return;
    store.pushUndoSnapshot();
    removeNotes (roll, ids);
    roll.syncFromStore();
    roll.repaint();
}

void stepPitch (Roll& roll, int direction, bool octave)
{
    if (roll.currentTool == RollTool::point && ! roll.selectedPoints.empty())
        nudgeSelectedPoints (roll, (direction < 0 ? -1.0 : 1.0) * (octave ? 12.0 : 1.0));
    else
        transposeNotes (roll, direction, octave);
}

bool alignNoteOn (Roll& roll)
{
    std::set<int> ids = roll.selectedNoteIds;
    if (ids.empty() && roll.activeNoteId >= 0)
        ids.insert (roll.activeNoteId);
    if (ids.empty())
        return false;
    std::vector<int> changing;
    for (const int id : ids)
        if (const auto* n = roll.findRollNote (id); n != nullptr && alignWouldChange (*n))
            changing.push_back (id);
    // An alignment that changes nothing leaves the history as it was.
    if (changing.empty())
        return true;
    roll.sketchStore->pushUndoSnapshot();
    for (const int id : changing)
        roll.sketchStore->rebasePitchOnCurveStart (id);
    roll.syncFromStore();
    roll.repaint();
    return true;
}

bool simplifySelection (Roll& roll)
{
    if (roll.exprLaneMode == 4 && roll.activeCcLaneId >= 0 && roll.selectedNoteIds.empty() && roll.activeNoteId < 0)
    {
        launchTransform (roll, "showSimplifyLaneDialog", -1);
        return true;
    }
    if (roll.currentTool == RollTool::point && ! roll.selectedPoints.empty())
    {
        std::set<int> owners;
        for (const auto& p : roll.selectedPoints)
            owners.insert (p.first);
        if (owners.size() > 1)
        {
            roll.selectedNoteIds.insert (owners.begin(), owners.end());
            roll.showSimplifyNotesDialog();
            return true;
        }
        if (roll.selectedPoints.size() > 2)
        {
            launchTransform (roll, "showSimplifyPointsDialog", *owners.begin(), roll.selectedPoints.begin()->second,
                             roll.selectedPoints.rbegin()->second);
            return true;
        }
    }
    if (roll.selectedNoteIds.empty() && roll.activeNoteId < 0)
        return false;
    if (roll.selectedNoteIds.empty())
        roll.selectedNoteIds.insert (roll.activeNoteId);
    roll.showSimplifyNotesDialog();
    return true;
}
} // namespace vt::roll
