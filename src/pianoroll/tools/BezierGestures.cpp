/*
 * Turns presses, drags and releases on a note's pitch curve into handle edits in the sketch store.
 * The press functions hit-test points, handles and segments and mostly just set drag fields on the
 * roll; curveDragBeforePencil reads those fields to run the matching gesture, and releaseBezier
 * ends it. A drag arms its undo step at the press but commits it in the first step that gets past
 * its checks, ahead of the store writes. The roll draws from its own copy of the notes, so store
 * changes are followed by syncFromStore, and a note pointer taken earlier is looked up again.
 */
#include "pianoroll/PianoRollEditor.h"

#include "model/CurveEvaluation.h"
#include "model/SketchStore.h"
#include "pianoroll/tools/CurveGestureSupport.h"
#include "pianoroll/tools/HitTesting.h"

#include <algorithm>
#include <cmath>
#include <utility>

// Shaping segments: handles dragged (mirrored unless "broken"), pulled out of a point or
// removed, segments bent toward the pointer and straightened by a second press. Also the
// press routing that the Pencil and the Point tool share for points, handles and segments.

namespace vt::roll::curves
{
// The first note in roll.notes order with a handle at the position wins. On a miss the result is {
// -1, -1 } and isIn keeps the caller's value.
std::pair<int, int> handleUnder (const PianoRollEditor& roll, float x, float y, bool& isIn)
{
    for (const auto& n : roll.notes)
    {
        bool in = false;
        const int i = roll.bezierHandleAt (n.id, x, y, in);
        if (i >= 0)
        {
            isIn = in;
            return { n.id, i };
        }
    }
    return { -1, -1 };
}

// Only sets up the drag; dragHandle does the editing. setBroken is kept in handleDragBreaks until
// the first real step, so a press without movement leaves the point mirrored. The press position
// is not stored, because it matters only while handleDragCreating is set.
void beginHandleDrag (PianoRollEditor& roll, int noteId, int index, bool isIn, bool setBroken)
{
    armCurveUndo (roll);
    roll.activeNoteId = noteId;
    roll.handleDragBreaks = setBroken;
    roll.draggingBezierHandle = true;
    roll.handleDragNoteId = noteId;
    roll.handleDragPointIndex = index;
    roll.handleDragIsIn = isIn;
    roll.handleDragCreating = false;
    roll.handleDragMiddle = false;
    roll.repaint();
}

// Starts a drag that creates handles on a point. The side is provisional here: dragHandle picks it
// once the pointer is 8 px away. The button is remembered because only a middle-button pull is
// cancelled by returning to its start.
void beginHandlePull (PianoRollEditor& roll, const PointerEvent& e, int noteId, int index)
{
    roll.activeNoteId = noteId;
    armCurveUndo (roll);
    roll.handleDragBreaks = false;
    roll.draggingBezierHandle = true;
    roll.handleDragNoteId = noteId;
    roll.handleDragPointIndex = index;
    roll.handleDragIsIn = false;
    roll.handleDragCreating = true;
    roll.handleDragMiddle = e.isMiddle();
    roll.handleDragPressX = e.position.x;
    roll.handleDragPressY = e.position.y;
    roll.repaint();
}

// The change happens at once with no drag to follow, so the undo snapshot is pushed directly
// instead of being armed. The sync comes last, after both the reset and the LFO update.
void removeHandles (PianoRollEditor& roll, int noteId, int index)
{
    roll.sketchStore->pushUndoSnapshot();
    roll.sketchStore->resetPitchPointHandles (noteId, index);
    roll.regeneratePitchLfos (noteId);
    roll.syncFromStore();
    roll.repaint();
}

// Takes the press position rather than the event, since a pending segment starts its bend only
// after the pointer has already moved away from the press.
void beginBend (PianoRollEditor& roll, int noteId, int index, juce::Point<float> press)
{
    // The segment's ends are made "broken" by the first bend step, with its undo step.
    armCurveUndo (roll);
    roll.bendingSegment = true;
    roll.bendNoteId = noteId;
    roll.bendSegmentIndex = index;
    roll.bendPressX = press.x;
    roll.bendPressY = press.y;
    roll.repaint();
}

// Returns true when this press completed a pair and the segment was straightened; the caller must
// then not start a bend. Left and middle presses keep separate memories, so one of each never
// makes a pair.
bool straightenOnSecondPress (PianoRollEditor& roll, int noteId, int index, juce::Point<float> at, bool middle)
{
    auto& time = middle ? roll.lastMiddleSegmentPressTime : roll.lastSegmentPressTime;
    auto& px = middle ? roll.lastMiddleSegmentPressX : roll.lastSegmentPressX;
    auto& py = middle ? roll.lastMiddleSegmentPressY : roll.lastSegmentPressY;
    const auto now = roll.getEnvironment().nowMs();
    // Must be evaluated before px and py are overwritten below, as they are references to the
    // stored press. A stored time of 0 means there is no first press to pair with.
    const bool second = time != 0 && now - time < straightenMs && at.getDistanceFrom ({ px, py }) < 20.0f;
    px = at.x;
    py = at.y;
    if (! second)
    {
        time = now;
        return false;
    }
    // Forgetting the time makes a third quick press count as a new first one.
    time = 0;
    roll.sketchStore->pushUndoSnapshot();
    // Only the two handles facing into the segment are zeroed: the out handle of its left point
    // and the in handle of its right point. The outer handles keep the shape of the neighbouring
    // segments.
    roll.sketchStore->setPitchPointHandle (noteId, index, false, 0.0, 0.0);
    roll.sketchStore->setPitchPointHandle (noteId, index + 1, true, 0.0, 0.0);
    roll.regeneratePitchLfos (noteId);
    roll.syncFromStore();
    roll.repaint();
    return true;
}

// The segment's left point, at index, serves as the grabbed point of the drag.
void beginGroupDragFromSegment (PianoRollEditor& roll, const PointerEvent& e, int noteId, int index)
{
    beginPointDrag (roll, e, noteId, index, false);
}

// Ends whichever gesture is running. A segment press that is still pending here never became a
// drag, so it counts as a click and selects the segment's two end points.
void releaseBezier (PianoRollEditor& roll, const PointerEvent& e)
{
    if (roll.draggingBezierHandle)
    {
        const bool back = e.position.getDistanceFrom ({ roll.handleDragPressX, roll.handleDragPressY }) < 4.0f;
        const auto* n = roll.findRollNote (roll.handleDragNoteId);
        const int i = roll.handleDragPointIndex;
        if (back && roll.handleDragMiddle && roll.handleDragCreating && n != nullptr && i >= 0
            && i < static_cast<int> (n->PP.size()) && n->PP[static_cast<size_t> (i)].hasHandles())
        {
            // A middle-button pull that came back to where it began discards the handles. A
            // pull starts only on a point without handles, so this pull made them, and its
            // own undo step already holds the point as it was.
            roll.sketchStore->resetPitchPointHandles (roll.handleDragNoteId, i);
            roll.syncFromStore();
        }
        roll.draggingBezierHandle = false;
        roll.handleDragNoteId = roll.handleDragPointIndex = -1;
        roll.handleDragCreating = roll.handleDragMiddle = false;
    }
    if (roll.bendingSegment)
    {
        roll.bendingSegment = false;
        roll.bendNoteId = roll.bendSegmentIndex = -1;
    }
    if (roll.pendingSegmentNoteId >= 0 && roll.pendingSegmentIndex >= 0 && ! roll.pointMarqueeActive)
    {
        // The ids are copied out first because the pending fields are reset before the selection
        // is changed.
        const int id = roll.pendingSegmentNoteId, i = roll.pendingSegmentIndex;
        roll.pendingSegmentNoteId = roll.pendingSegmentIndex = -1;
        roll.activeNoteId = id;
        const bool shift = e.modifiers.isShiftDown();
        if (! shift)
        {
            roll.selectedPoints.clear();
            roll.selectedNoteIds.clear();
        }
        roll.selectedNoteIds.insert (id);
        const std::pair<int, int> a { id, i }, b { id, i + 1 };
        // Shift toggles the segment as a whole: with both ends selected they are removed, while
        // with one or none selected both are added. The note itself stays selected either way.
        if (shift && roll.selectedPoints.count (a) > 0 && roll.selectedPoints.count (b) > 0)
        {
            roll.selectedPoints.erase (a);
            roll.selectedPoints.erase (b);
        }
        else
        {
            roll.selectedPoints.insert (a);
            roll.selectedPoints.insert (b);
        }
        roll.syncFromStore();
    }
    roll.pendingSegmentNoteId = roll.pendingSegmentIndex = -1;
}
} // namespace vt::roll::curves

namespace
{
using Roll = PianoRollEditor;
namespace curves = vt::roll::curves;

/** The LFOs ride on the curve: after a shape change they follow it. */
void afterShapeChange (Roll& roll, int noteId)
{
    // A dialog that is open for a different note does not count; this note's LFOs are then
    // regenerated in the usual way.
    if (roll.lfoDialog != nullptr && roll.lfoNoteId == noteId)
        roll.followLfoDialogShape (noteId);
    else
        roll.regeneratePitchLfos (noteId);
    roll.syncFromStore();
    roll.repaint();
}

void dragHandle (Roll& roll, const PointerEvent& e)
{
    // A new pull changes nothing within 8 px of the press. Beyond that the side is chosen again on
    // each step, so crossing the press x swaps the handle: pressed at x 100, a pointer at 90 drags
    // the in handle and one at 110 the out handle.
    if (roll.handleDragCreating)
    {
        if (e.position.getDistanceFrom ({ roll.handleDragPressX, roll.handleDragPressY }) < 8.0f)
            return;
        roll.handleDragIsIn = e.position.x < roll.handleDragPressX;
    }
    const int id = roll.handleDragNoteId, i = roll.handleDragPointIndex;
    const auto* n = roll.findRollNote (id);
    if (n == nullptr || i >= static_cast<int> (n->PP.size()))
        return;
    if (roll.curveUndoPending)
    {
        curves::commitCurveUndo (roll);
        // The exchange clears the request, so the point is broken once per drag and inside the
        // same undo step as the movement.
        if (std::exchange (roll.handleDragBreaks, false))
        {
            roll.sketchStore->setPitchPointBroken (id, i, true);
            // This step reads the flag from the roll's copy: it must be fresh.
            roll.syncFromStore();
            n = roll.findRollNote (id);
            if (n == nullptr)
                return;
        }
    }
    const auto frame = vt::roll::noteFrame (roll.getGeometry(), *n);
    const auto& p = n->PP[static_cast<size_t> (i)];
    // Written as negated comparisons so that NaN is rejected along with zero and negative sizes;
    // both values are divisors below.
    if (! (frame.w > 0.0f) || ! (frame.r > 0.0f))
        return;
    double dx = e.position.x - frame.xOf (p.t);
    double dy = e.position.y - frame.yOf (curves::drawnValue (*n, i));
    // Shift locks the handle to an axis by zeroing the smaller offset: dx 30 and dy -12 give a
    // horizontal handle. On a tie dx is dropped.
    if (e.modifiers.isShiftDown())
        (std::abs (dx) > std::abs (dy) ? dy : dx) = 0.0;
    // Handles are stored relative to the point, as fractions of the note frame with up positive.
    // With w 200 and r 40, a pointer 50 px right and 20 px above gives hx 0.25 and hy 0.5.
    const double hx = dx / frame.w, hy = -dy / frame.r;
    auto& store = *roll.sketchStore;
    const bool isIn = roll.handleDragIsIn;
    if (p.broken)
    {
        // Ctrl on a broken point moves the opposite handle by the reverse of this handle's change,
        // keeping their differing lengths and angles. If the in handle goes from -0.2 to -0.3 in
        // x, an out handle at 0.1 goes to 0.2.
        if (e.modifiers.isCtrlDown())
        {
            if (isIn)
                store.setPitchPointHandles (id, i, hx, hy, p.hox - (hx - p.hix), p.hoy - (hy - p.hiy));
            else
                store.setPitchPointHandles (id, i, p.hix - (hx - p.hox), p.hiy - (hy - p.hoy), hx, hy);
        }
        else
            store.setPitchPointHandle (id, i, isIn, hx, hy);
    }
    else if (isIn)
        store.setPitchPointHandles (id, i, hx, hy, -hx, -hy);
    else
        store.setPitchPointHandles (id, i, -hx, -hy, hx, hy);

    // The other selected points take the same shape, except the dragged point's neighbours.
    for (const auto& [m, j] : roll.selectedPoints)
    {
        // The neighbour test applies only inside the dragged note: dragging point 3 skips its
        // points 2, 3 and 4, but a selected point 2 of another note is still changed.
        if ((m == id && j == i) || (m == id && std::abs (j - i) == 1))
            continue;
        if (p.broken)
            store.setPitchPointHandle (m, j, isIn, hx, hy);
        else
            store.setPitchPointHandles (m, j, -hx, -hy, hx, hy);
    }
    afterShapeChange (roll, id);
}

// Places the facing handles of both segment ends so that their tips meet at the pointer, which
// pulls the curve towards it.
void bendStep (Roll& roll, const PointerEvent& e)
{
    const int id = roll.bendNoteId, i = roll.bendSegmentIndex;
    const auto* n = roll.findRollNote (id);
    if (n == nullptr || i < 0 || i + 1 >= static_cast<int> (n->PP.size()))
        return;
    // Runs on the first step only. Both ends are broken so that shaping this segment does not
    // mirror into the segments on either side.
    if (roll.curveUndoPending)
    {
        curves::commitCurveUndo (roll);
        roll.sketchStore->setPitchPointBroken (id, i, true);
        roll.sketchStore->setPitchPointBroken (id, i + 1, true);
        roll.syncFromStore();
    }
    // The note is looked up again afterwards, since the pointer from before the store changes may
    // no longer be valid.
    curves::makePointsReal (roll, { { id, i }, { id, i + 1 } });
    n = roll.findRollNote (id);
    if (n == nullptr || ! (n->len > 0.0))
        return;
    // Copies, so the outer handles and values written back below are those from before this step's
    // writes.
    const auto a = n->PP[static_cast<size_t> (i)], b = n->PP[static_cast<size_t> (i) + 1];
    const double dt = b.t - a.t;
    // Keeps the division below away from zero for points that practically share a time.
    if (dt < 0.001)
        return;
    // The pointer's place along the segment, held off the ends so neither handle collapses in
    // time. For a note at beat 4 with length 2 and a segment from 0.25 to 0.75, beat 5 is 0.5 of
    // the note and gives u 0.5.
    const double u = std::clamp (((roll.xToBeat (e.position.x) - n->start) / n->len - a.t) / dt, 0.05, 0.95);
    const auto frame = vt::roll::noteFrame (roll.getGeometry(), *n);
    // The pointer's height in point values, 0 at the frame's centre and positive upwards: 20 px
    // above it with r 40 is 0.5.
    const double m = -(e.position.y - frame.centre()) / frame.r;
    // With u 0.5 and dt 0.5 the left point's out handle reaches 0.25 forward and the right point's
    // in handle 0.25 back, both ending at height m. The outer handles are passed through
    // unchanged.
    roll.sketchStore->setPitchPointHandles (id, i, a.hix, a.hiy, u * dt, m - a.value);
    roll.sketchStore->setPitchPointHandles (id, i + 1, -(1.0 - u) * dt, m - b.value, b.hox, b.hoy);
    const float sx = roll.scrollX, sy = roll.scrollY;
    roll.autoScrollNearEdges (e.position.x, e.position.y);
    // Scrolling moves the content under the pointer, so the stored press moves with it. At 40 px
    // per beat, scrolling right by half a beat shifts it 20 px left.
    roll.bendPressX -= roll.getPixelsPerBeat() * (roll.scrollX - sx);
    roll.bendPressY -= roll.getRowHeight() * (roll.scrollY - sy);
    afterShapeChange (roll, id);
}

bool otherDragRunning (const Roll& roll) noexcept
{
    return roll.draggingPitchPoint || roll.draggingBezierHandle || roll.isMovingNote || roll.isResizingNote
           || roll.marqueeActive || roll.pointMarqueeActive || roll.drawingNewNote || roll.endKnobNoteId >= 0;
}

/** A press on a segment that has not moved 4 px yet; true when the drag is its. */
bool pendingSegmentDrag (Roll& roll, const PointerEvent& e)
{
    if (otherDragRunning (roll))
    {
        // Another gesture owns this drag, so the pending press is dropped; otherwise the release
        // would also select the segment.
        roll.pendingSegmentNoteId = roll.pendingSegmentIndex = -1;
        return false;
    }
    const juce::Point<float> press { roll.pendingSegmentPressX, roll.pendingSegmentPressY };
    // Small movement is claimed but does nothing, which keeps the Pencil from acting on it while
    // the press may still turn out to be a click.
    if (e.position.getDistanceFrom (press) <= 4.0f)
        return true;
    const int id = roll.pendingSegmentNoteId, i = roll.pendingSegmentIndex;
    roll.pendingSegmentNoteId = roll.pendingSegmentIndex = -1;
    // With other points selected, a Shift drag adds the segment's ends instead of bending. The
    // pending press is already cleared, so later drag events are not claimed here and the release
    // does not toggle the ends off again.
    if (e.modifiers.isShiftDown() && roll.selectedPoints.size() > 1)
    {
        roll.selectedPoints.insert ({ id, i });
        roll.selectedPoints.insert ({ id, i + 1 });
        roll.selectedNoteIds.insert (id);
        roll.syncFromStore();
        roll.repaint();
        return true;
    }
    // The bend starts from the original press and takes its first step with the current event, so
    // no movement is lost.
    curves::beginBend (roll, id, i, press);
    bendStep (roll, e);
    return true;
}

void armPendingSegment (Roll& roll, int id, int i, juce::Point<float> at)
{
    roll.pendingSegmentNoteId = id;
    roll.pendingSegmentIndex = i;
    roll.pendingSegmentPressX = at.x;
    roll.pendingSegmentPressY = at.y;
}
} // namespace

bool PianoRollEditor::curveDragBeforePencil (const PointerEvent& e)
{
    if (pendingSegmentNoteId >= 0 && ! bendingSegment && pendingSegmentDrag (*this, e))
        return true;
    if (draggingBezierHandle && handleDragNoteId >= 0 && handleDragPointIndex >= 0)
    {
        dragHandle (*this, e);
        return true;
    }
    if (bendingSegment)
    {
        bendStep (*this, e);
        return true;
    }
    return false;
}

bool PianoRollEditor::curvePress (const PointerEvent& e)
{
    const auto at = e.position;
    const auto& m = e.modifiers;
    const auto point = pitchPointAt (at.x, at.y);

    bool isIn = false;
    // A point under the pointer takes precedence over a handle at the same place. Alt here asks
    // for the point to be broken, which takes effect on the first drag step.
    if (const auto h = curves::handleUnder (*this, at.x, at.y, isIn); h.first >= 0 && point.first < 0)
    {
        curves::beginHandleDrag (*this, h.first, h.second, isIn, m.isAltDown());
        return true;
    }
    if (m.isAltDown())
    {
        if (point.first >= 0)
        {
            const auto* n = findRollNote (point.first);
            if (n != nullptr && n->PP[static_cast<size_t> (point.second)].hasHandles())
                curves::removeHandles (*this, point.first, point.second);
            else
                curves::beginHandlePull (*this, e, point.first, point.second);
            return true;
        }
        if (const auto seg = curves::segmentUnder (*this, at.x, at.y); seg.first >= 0)
        {
            // Remembered for a Point-tool second press, not tested, on this path.
            lastSegmentPressTime = getEnvironment().nowMs();
            lastSegmentPressX = at.x;
            lastSegmentPressY = at.y;
            curves::beginBend (*this, seg.first, seg.second, at);
            return true;
        }
    }
    if (currentTool == RollTool::pencil && ! m.isAltDown() && point.first < 0)
        if (const auto seg = curves::segmentUnder (*this, at.x, at.y); seg.first >= 0)
        {
            const bool endsSelected = selectedPoints.count ({ seg.first, seg.second }) > 0
                                      && selectedPoints.count ({ seg.first, seg.second + 1 }) > 0;
            if (selectedPoints.size() > 1 && endsSelected && ! m.isShiftDown())
            {
                curves::beginGroupDragFromSegment (*this, e, seg.first, seg.second);
                return true;
            }
            // Falls through without claiming the press. No point was hit, so the condition below
            // fails too and the function returns false.
            armPendingSegment (*this, seg.first, seg.second, at);
        }
    // A single point is dragged only when no larger selection is in play; with Shift, two or more
    // selected notes or select-all, the press is left to the caller.
    if (! m.isShiftDown() && selectedNoteIds.size() < 2 && ! selectAllActive && point.first >= 0)
    {
        if (currentTool != RollTool::point)
            selectedPoints.clear();
        curves::beginPointDrag (*this, e, point.first, point.second, true);
        return true;
    }
    return false;
}

bool PianoRollEditor::curveMiddlePress (const PointerEvent& e)
{
    const auto at = e.position;
    if (const auto point = pitchPointAt (at.x, at.y); point.first >= 0)
    {
        const auto* n = findRollNote (point.first);
        if (n != nullptr && n->PP[static_cast<size_t> (point.second)].hasHandles())
            curves::removeHandles (*this, point.first, point.second);
        else
            curves::beginHandlePull (*this, e, point.first, point.second);
        return true;
    }
    if (const auto seg = curves::segmentUnder (*this, at.x, at.y); seg.first >= 0)
    {
        // The first middle press starts a bend straight away; a second one close in time and place
        // straightens the segment instead of bending it.
        if (! curves::straightenOnSecondPress (*this, seg.first, seg.second, at, true))
            curves::beginBend (*this, seg.first, seg.second, at);
        return true;
    }
    return false;
}

void PianoRollEditor::clearCurveDragStates()
{
    draggingBezierHandle = false;
    handleDragNoteId = handleDragPointIndex = -1;
    handleDragCreating = handleDragMiddle = handleDragBreaks = false;
    curveUndoPending = false;
    bendingSegment = false;
    bendNoteId = bendSegmentIndex = -1;
    draggingPitchPoint = false;
    draggedPointIndex = -1;
    pointBoxDragging = false;
    pointBoxHandle = -1;
    // marqueeActive is reset only if the point marquee had been using it, so a band that selects
    // notes is left alone.
    if (std::exchange (pointMarqueeActive, false))
        marqueeActive = false; // a release that never arrived must not leave the band drawn
}
