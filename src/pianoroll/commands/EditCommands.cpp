#include "pianoroll/commands/EditCommands.h"

#include "model/CurveEvaluation.h"
#include "model/SketchStore.h"
#include "pianoroll/PianoRollEditor.h"
#include "model/LfoAnchors.h"
#include "pianoroll/commands/HistorySelection.h"
#include "pianoroll/commands/RollNoteActions.h"
#include "pianoroll/transforms/PreviewSettle.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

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

/** The value of a lane or curve at x, straight between points: 0.5 with no points, the end
    values outside them, the left value where two points share a time. */
double straightValueAt (const std::vector<PitchPoint>& pts, double x) noexcept
{
    if (pts.empty())
        return 0.5;
    if (x <= pts.front().t)
        return pts.front().value;
    if (x >= pts.back().t)
        return pts.back().value;
    for (size_t i = 0; i + 1 < pts.size(); ++i)
    {
        const auto& a = pts[i];
        const auto& b = pts[i + 1];
        if (x >= a.t && x <= b.t)
            return b.t - a.t <= 0.0 ? a.value : a.value + (b.value - a.value) * (x - a.t) / (b.t - a.t);
    }
    return pts.back().value;
}

/** The points of [lo, hi] (lo < hi) with times normalised to 0..1, framed by plain end points
    carrying the values at lo and hi. Handle time offsets are normalised with the times so that
    pasting into a range of the same length gives the same shape back. */
std::vector<PitchPoint> clipPointRange (const std::vector<PitchPoint>& pts, double lo, double hi)
{
    const double span = hi - lo;
    std::vector<PitchPoint> out;
    out.emplace_back (0.0, straightValueAt (pts, lo));
    for (const auto& p : pts)
        if (p.t > lo && p.t < hi)
        {
            auto q = p;
            q.t = (p.t - lo) / span;
            q.hix /= span;
            q.hox /= span;
            out.push_back (q);
        }
    out.emplace_back (1.0, straightValueAt (pts, hi));
    return out;
}

/** `existing` with the clipboard placed over [start, end]: the points outside stay, each
    clipboard point goes to scale x t + start (`place` bounds it), handle times scaled; a
    placed point within 0.001 of a kept one only sets that point's value. Sorted by time. */
template <typename Place>
std::vector<PitchPoint> placePoints (const std::vector<PitchPoint>& existing, const std::vector<PitchPoint>& clip,
                                     double start, double end, double scale, Place&& place)
{
    std::vector<PitchPoint> out;
    for (const auto& p : existing)
        if (p.t < start || p.t > end)
            out.push_back (p);
    const size_t kept = out.size();
    for (const auto& c : clip)
    {
        auto p = c;
        p.t = place (scale * c.t + start);
        if (p.hasHandles())
        {
            p.hix *= scale;
            p.hox *= scale;
        }
        auto hit = std::find_if (out.begin(), out.begin() + static_cast<std::ptrdiff_t> (kept),
                                 [&p] (const PitchPoint& k) { return std::abs (k.t - p.t) <= 0.001; });
        if (hit != out.begin() + static_cast<std::ptrdiff_t> (kept))
            hit->value = p.value;
        else
            out.push_back (p);
    }
    std::stable_sort (out.begin(), out.end(), [] (const PitchPoint& a, const PitchPoint& b) { return a.t < b.t; });
    return out;
}

/** The note's curve the expression lane of `mode` shows: pressure, slide, else pan. */
const std::vector<PitchPoint>& expressionCurve (const NoteData& n, int mode) noexcept
{
    return mode == 1 ? n.PressP : mode == 2 ? n.SlideP : n.PanP;
}

void storeExpressionCurve (SketchStore& store, int noteId, int mode, const std::vector<PitchPoint>& pts)
{
    if (mode == 1)
        store.setPressureCurve (noteId, pts);
    else if (mode == 2)
        store.setSlideCurve (noteId, pts);
    else
        store.setPanCurve (noteId, pts);
}

/** Ctrl+C over the lane range; false when the lane range is not what the key copies. */
bool copyLaneRange (Roll& roll)
{
    if (! (roll.ccRangeShown && roll.exprPanelExpanded && roll.exprLaneMode == 4 && roll.activeCcLaneId >= 0))
        return false;
    const double lo = std::min (roll.ccRangeStart, roll.ccRangeEnd), hi = std::max (roll.ccRangeStart, roll.ccRangeEnd);
    const auto lane = roll.sketchStore->findLane (roll.activeCcLaneId);
    if (! lane || ! (lo < hi) || lane->CCP.empty())
        return true;
    roll.laneClipboard = clipPointRange (lane->CCP, lo, hi);
    roll.laneClipboardLaneId = lane->id;
    roll.laneClipboardSpan = hi - lo;
    roll.curveClipboard = roll.laneClipboard;
    roll.curveClipboardSource = 4;
    roll.curveClipboardSpan = hi - lo;
    return true;
}

/** Ctrl+C over the expression range of a note's curve; false when it is not what the key copies. */
bool copyExpressionRange (Roll& roll)
{
    if (! (roll.exprRangeShown && roll.exprPanelExpanded && roll.exprLaneMode != 0 && roll.exprRangeNoteId >= 0))
        return false;
    const double lo = std::min (roll.exprRangeStart, roll.exprRangeEnd), hi = std::max (roll.exprRangeStart, roll.exprRangeEnd);
    const auto note = roll.sketchStore->findNote (roll.exprRangeNoteId);
    if (! note || ! (lo < hi))
        return true;
    const auto& curve = expressionCurve (*note, roll.exprLaneMode);
    if (curve.empty())
        return true;
    roll.curveClipboard = clipPointRange (curve, lo, hi);
    roll.curveClipboardSource = roll.exprLaneMode;
    roll.curveClipboardSpan = hi - lo;
    roll.laneClipboard = roll.curveClipboard;
    roll.laneClipboardLaneId = -1;
    roll.laneClipboardSpan = hi - lo;
    return true;
}

/** Ctrl+V into the shown CC lane: over the lane range, else from the lane cursor (or the
    marker) for the copied length. False when the key is not meant for the lane. */
bool pasteIntoLane (Roll& roll)
{
    if (! (roll.exprLaneMode == 4 && roll.activeCcLaneId >= 0 && roll.exprPanelExpanded
           && (! roll.laneClipboard.empty() || ! roll.curveClipboard.empty())))
        return false;
    const auto lane = roll.sketchStore->findLane (roll.activeCcLaneId);
    if (! lane)
        return true;
    const bool fromLane = ! roll.laneClipboard.empty();
    const auto& clip = fromLane ? roll.laneClipboard : roll.curveClipboard;
    const double span = fromLane ? roll.laneClipboardSpan : (roll.curveClipboardSpan > 0.01 ? roll.curveClipboardSpan : 1.0);
    double start = 0.0, end = 0.0;
    if (roll.ccRangeShown)
    {
        start = std::min (roll.ccRangeStart, roll.ccRangeEnd);
        end = std::max (roll.ccRangeStart, roll.ccRangeEnd);
    }
    else
    {
        start = roll.ccCursorShown ? roll.ccCursorBeat : roll.playStartBeat;
        end = start + span;
    }
    start = std::max (0.0, start);
    const double scale = end - start < 0.001 ? span : end - start;
    const auto points = placePoints (lane->CCP, clip, start, end, scale, [] (double t) { return std::max (0.0, t); });
    roll.sketchStore->pushUndoSnapshot();
    roll.sketchStore->remapLaneLfoAnchors (lane->id, points);
    roll.syncFromStore();
    roll.repaint();
    return true;
}

/** Ctrl+V into the active note's expression curve: over the expression range of that note,
    else from its cursor (or the marker) for the copied length. */
bool pasteIntoExpression (Roll& roll)
{
    const int mode = roll.exprLaneMode;
    if (! (! roll.curveClipboard.empty() && mode >= 1 && mode <= 3 && roll.exprPanelExpanded && roll.activeNoteId >= 0))
        return false;
    const auto note = roll.sketchStore->findNote (roll.activeNoteId);
    if (! note)
        return true;
    double start = 0.0, end = 0.0;
    if (roll.exprRangeShown && roll.exprRangeNoteId == note->id)
    {
        start = std::clamp (std::min (roll.exprRangeStart, roll.exprRangeEnd), 0.0, 1.0);
        end = std::clamp (std::max (roll.exprRangeStart, roll.exprRangeEnd), 0.0, 1.0);
    }
    else
    {
        if (roll.exprCursorShown && roll.exprCursorNoteId == note->id)
            start = roll.exprCursorTime;
        else if (note->len > 0.0)
            start = (roll.playStartBeat - note->start) / note->len;
        start = std::clamp (start, 0.0, 1.0);
        end = std::min (1.0, start + (roll.curveClipboardSpan > 0.01 ? roll.curveClipboardSpan : 0.2));
    }
    const auto points = placePoints (expressionCurve (*note, mode), roll.curveClipboard, start, end, end - start,
                                     [] (double t) { return std::clamp (t, 0.0, 1.0); });
    roll.sketchStore->pushUndoSnapshot();
    storeExpressionCurve (*roll.sketchStore, note->id, mode, points);
    roll.syncFromStore();
    roll.repaint();
    return true;
}

/** Delete on the selected points of the shown expression curve; false when the curve has
    2 points or fewer (it never goes below 2) or nothing is selected there. */
bool deleteExpressionPoints (Roll& roll)
{
    const int mode = roll.exprLaneMode;
    if (! roll.exprPanelExpanded || mode == 0 || roll.exprSelectedPoints.empty() || roll.exprSelectionNoteId < 0)
        return false;
    const auto note = roll.sketchStore->findNote (roll.exprSelectionNoteId);
    if (! note || expressionCurve (*note, mode).size() <= 2)
        return false;
    auto curve = expressionCurve (*note, mode);
    for (auto it = roll.exprSelectedPoints.rbegin(); it != roll.exprSelectedPoints.rend() && curve.size() > 2; ++it)
        if (*it >= 0 && *it < static_cast<int> (curve.size()))
            curve.erase (curve.begin() + *it);
    roll.sketchStore->pushUndoSnapshot();
    storeExpressionCurve (*roll.sketchStore, note->id, mode, curve);
    roll.exprSelectedPoints.clear();
    roll.exprSelectionNoteId = -1;
    roll.syncFromStore();
    roll.repaint();
    return true;
}

/** Delete on the selected points of the shown CC lane, as its menu's Delete: highest index
    first while more than 2 points remain; false when the key is not meant for them. */
bool deleteLanePoints (Roll& roll)
{
    if (! roll.exprPanelExpanded || roll.exprLaneMode != 4 || roll.ccSelectedPoints.empty() || roll.activeCcLaneId < 0
        || roll.ccSelectionLaneId != roll.activeCcLaneId)
        return false;
    const auto lane = roll.sketchStore->findLane (roll.activeCcLaneId);
    if (! lane || lane->CCP.size() <= 2)
        return false;
    const auto selected = roll.ccSelectedPoints;
    roll.sketchStore->pushUndoSnapshot();
    roll.sketchStore->editLane (lane->id, [&selected] (CCLane& l) {
        for (auto it = selected.rbegin(); it != selected.rend() && l.CCP.size() > 2; ++it)
            if (*it >= 0 && static_cast<size_t> (*it) < l.CCP.size())
            {
                vt::anchors::fixForRemove (l.CCLFO, *it, l.CCP.size());
                l.CCP.erase (l.CCP.begin() + *it);
            }
    });
    roll.ccSelectedPoints.clear();
    roll.syncFromStore();
    roll.repaint();
    return true;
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

namespace
{
/** Runs one undo or redo step of the store and brings the roll after it, the selection
    passing to the notes the step brought back when it took away every selected one. */
template <typename Step>
void stepHistory (Roll& roll, Step step)
{
    roll.syncFromStore();
    std::set<int> idsBefore;
    for (const auto& n : roll.notes)
        idsBefore.insert (n.id);
    step (*roll.sketchStore);
    roll.syncFromStore();
    roll.selectedNoteIds = selectionAfterHistoryStep (roll.selectedNoteIds, idsBefore, roll.notes);
    roll.activeNoteId = -1;
    roll.repaint();
}
} // namespace

bool undoSketch (Roll& roll)
{
    // A dialog previewing goes first, its notes back as before its launch.
    vt::transforms::settlePreviews (roll, vt::transforms::Settle::cancel);
    if (! roll.sketchStore->canUndo())
        return false;
    stepHistory (roll, [] (SketchStore& s) { s.undo(); });
    return true;
}

bool redoSketch (Roll& roll)
{
    vt::transforms::settlePreviews (roll, vt::transforms::Settle::cancel);
    if (! roll.sketchStore->canRedo())
        return false;
    stepHistory (roll, [] (SketchStore& s) { s.redo(); });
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
    roll.ccRangeShown = roll.ccRangeDragging = false;
    roll.ccCursorShown = roll.ccCursorDragging = false;
    roll.exprRangeShown = roll.exprRangeDragging = false;
    roll.exprCursorShown = roll.exprCursorDragging = false;
    roll.repaint();
}

namespace
{
void copyNotes (Roll& roll)
{
    const auto chosen = selectedNotes (roll);
    double base = std::numeric_limits<double>::max();
    for (const auto& n : chosen)
        base = std::min (base, n.start);
    if (timeRangeValid (roll))
        base = roll.timeRangeStart;
    roll.noteClipboard = clipNotes (chosen, chosen.empty() ? 0.0 : base);
}
} // namespace

void copySelectedNotes (Roll& roll)
{
    if (! copyLaneRange (roll) && ! copyExpressionRange (roll))
        copyNotes (roll);
}

void cutSelectedNotes (Roll& roll)
{
    if (roll.selectedNoteIds.empty())
        return;
    copyNotes (roll);
    roll.sketchStore->pushUndoSnapshot();
    removeNotes (roll, roll.selectedNoteIds);
    roll.syncFromStore();
    roll.repaint();
}

void pasteNotesAtMarker (Roll& roll)
{
    if (pasteIntoLane (roll) || pasteIntoExpression (roll))
        return;
    if (roll.noteClipboard.empty())
        return;
    roll.sketchStore->pushUndoSnapshot();
    auto pasted = roll.noteClipboard;
    for (auto& n : pasted)
        n.start = std::max (0.0, n.start + roll.playStartBeat);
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
    if (deleteExpressionPoints (roll) || deleteLanePoints (roll))
        return;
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
        launchTransform (roll, "showSimplifyLaneDialog", roll.activeCcLaneId);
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
    if (roll.exprSelectionNoteId >= 0)
    {
        launchTransform (roll, "showSimplifyExpressionDialog", roll.exprSelectionNoteId, roll.exprLaneMode);
        return true;
    }
    if (roll.selectedNoteIds.empty())
        roll.selectedNoteIds.insert (roll.activeNoteId);
    roll.showSimplifyNotesDialog();
    return true;
}
} // namespace vt::roll
