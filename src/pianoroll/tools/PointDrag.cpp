/*
 * Moves pitch points with the pointer while keeping the note's span, preview sound and LFOs in
 * step. A press goes through beginPointDrag, which stores the press position, values and note
 * spans in the editor and arms an undo step. Each move then enters curveDragAfterPencil and
 * dragPoint, which turns the pointer into a time fraction and a value for singleMove or groupMove.
 * curveRelease settles the result and resets the drag state. Edits go to the sketch store and
 * syncFromStore brings them back to the roll, so a pointer from findRollNote is looked up again
 * after a sync.
 */
#include "pianoroll/PianoRollEditor.h"

#include "model/CurveEvaluation.h"
#include "model/SketchStore.h"
#include "pianoroll/tools/CurveGestureSupport.h"
#include "pianoroll/tools/PointDragMaths.h"

#include <algorithm>
#include <cmath>
#include <utility>

// Dragging pitch points: one point alone (its note's ends follow the first and last point)
// or the whole point selection, with the pitch limits, snapping, audition and re-basing on
// the curve's start. One undo step per gesture; each drag step writes each note once.

namespace vt::roll::curves
{
// For an automatic point (org set) the stored value is ignored and the curve is evaluated at its
// time, so a grab starts from what is seen. The index must be valid; callers check it first.
double drawnValue (const NoteData& n, int index)
{
    const auto& p = n.PP[static_cast<size_t> (index)];
    return p.org ? evaluatePitchCurve (n.PP, p.t) : p.value;
}

// Writes the drawn value of each automatic point in the set back to the store. Real points,
// unknown notes and stale indices are skipped. A true result means the roll was synced, so the
// caller must look its note up again.
bool makePointsReal (PianoRollEditor& roll, const std::set<std::pair<int, int>>& points)
{
    bool any = false;
    for (const auto& [id, i] : points)
        if (const auto* n = roll.findRollNote (id); n != nullptr && i >= 0 && i < static_cast<int> (n->PP.size())
                                                    && n->PP[static_cast<size_t> (i)].org)
        {
            roll.sketchStore->setPitchPointValue (id, i, drawnValue (*n, i));
            any = true;
        }
    if (any)
        roll.syncFromStore();
    return any;
}

// Does nothing without a note or an output sink. Otherwise previewNotePitch holds the sounding
// key, and a value of 0 or more tells dragPoint to keep sending bends.
void soundGrabbedPoint (PianoRollEditor& roll, int noteId, double t, double value)
{
    auto& out = roll.getPreviewOutbox();
    const auto* n = roll.findRollNote (noteId);
    if (n == nullptr || out.getSink() == nullptr)
        return;
    // The previous preview note must end before its pitch is overwritten below, or its note-off
    // could no longer be addressed.
    if (roll.previewNotePitch >= 0)
        out.send (juce::MidiMessage::noteOff (16, roll.previewNotePitch, static_cast<juce::uint8> (0)));
    roll.previewNotePitch = juce::jlimit (0, 127, static_cast<int> (n->nn));
    roll.previewBentPitch = n->nn + static_cast<int> (std::round (value));
    // Bend and expression go out before the note-on, so the note starts at the point's pitch
    // instead of sliding to it.
    roll.sendPreviewBend (value);
    roll.sendNoteExpressionPreview (noteId, t);
    out.send (juce::MidiMessage::noteOn (16, roll.previewNotePitch, static_cast<juce::uint8> (80)));
}

// Only marks the gesture. The snapshot waits for commitCurveUndo at the first edit, so a plain
// click adds no undo step.
void armCurveUndo (PianoRollEditor& roll) noexcept { roll.curveUndoPending = true; }

void commitCurveUndo (PianoRollEditor& roll)
{
    // The exchange clears the mark as it reads it, so repeated calls within a gesture push one
    // snapshot. It must run before the edit, since the snapshot has to hold the state to return
    // to.
    if (! std::exchange (roll.curveUndoPending, false))
        return;
    roll.sketchStore->pushUndoSnapshot();
}

// Group moves are computed from these press values rather than from the previous step, so snapping
// and clamping do not build up and a point pushed against a limit regains its spacing when the
// pointer returns.
void recordSelectionStart (PianoRollEditor& roll)
{
    roll.pointDragStartValues.clear();
    roll.pointDragNoteSpans.clear();
    for (const auto& [id, i] : roll.selectedPoints)
        if (const auto* n = roll.findRollNote (id))
        {
            roll.pointDragNoteSpans[id] = { n->start, n->len };
            if (i >= 0 && i < static_cast<int> (n->PP.size()))
                roll.pointDragStartValues[{ id, i }] = { n->PP[static_cast<size_t> (i)].t, drawnValue (*n, i) };
        }
}

void armPointDrag (PianoRollEditor& roll, const PointerEvent& e, int noteId, int index)
{
    roll.activeNoteId = noteId;
    armCurveUndo (roll);
    roll.draggingPitchPoint = true;
    roll.draggedPointIndex = index;
    roll.pointDragStartX = e.position.x;
    roll.pointDragStartY = e.position.y;
    roll.pointPressTime = roll.getEnvironment().nowMs();
    roll.setMouseCursor (roll.toolCursors[8]);
}

void beginPointDrag (PianoRollEditor& roll, const PointerEvent& e, int noteId, int index, bool sound)
{
    armPointDrag (roll, e, noteId, index);
    const auto* n = roll.findRollNote (noteId);
    // The drag is already armed here; dragPoint repeats the note and upper index checks before it
    // edits.
    if (n == nullptr || index >= static_cast<int> (n->PP.size()))
        return;
    // An automatic end point is grabbed where it is drawn; the first drag step makes it real.
    const double t = n->PP[static_cast<size_t> (index)].t, value = drawnValue (*n, index);
    roll.pointDragPressT = t;
    roll.pointDragPressValue = value;
    // Kept apart from pointDragStartY because auto-scroll shifts this reference, while
    // releasePoint needs the untouched press position to recognise a hold.
    roll.pointDragValueY = e.position.y;
    if (sound)
        soundGrabbedPoint (roll, noteId, t, value);
    recordSelectionStart (roll);
}
} // namespace vt::roll::curves

namespace
{
using Roll = PianoRollEditor;
namespace curves = vt::roll::curves;

/** Trailing automatic points follow the last real point (as the store's batch move does). */
void settleAutomaticEnds (std::vector<PitchPoint>& pts)
{
    // The move may have changed the order in time. A stable sort keeps points at equal times in
    // their former order.
    std::stable_sort (pts.begin(), pts.end(), [] (const PitchPoint& a, const PitchPoint& b) { return a.t < b.t; });
    for (int k = static_cast<int> (pts.size()) - 1; k >= 0; --k)
        if (! pts[static_cast<size_t> (k)].org)
        {
            // Searching from the back finds the last real point; everything after it goes to the
            // note's end with that point's value. With no real point, nothing changes.
            for (auto j = static_cast<size_t> (k) + 1; j < pts.size(); ++j)
                pts[j] = PitchPoint (1.0, pts[static_cast<size_t> (k)].value), pts[j].org = true;
            return;
        }
}

/** One note of a group move: its selected points by the drag, its start or end with them
    when its first or last point is selected and leaves the note. One store call. */
void moveNoteGroup (Roll& roll, const NoteData& m, const std::pair<double, double>& span, const std::vector<int>& indices,
                    double dBeat, double dValue, bool scaleLock)
{
    const auto [s0, l0] = span;
    const double range = roll.outputBendRangeForCurves();
    const auto count = static_cast<int> (m.PP.size());
    std::map<int, std::pair<double, double>> moved; // index → (t at press, new value)
    for (const int j : indices)
    {
        const auto it = roll.pointDragStartValues.find ({ m.id, j });
        if (it == roll.pointDragStartValues.end() || j >= count)
            continue;
        // Press value plus total offset, not current value plus step: pressed at 1.0 with an
        // offset of 1.7, the point goes to 2.7 however many steps led there.
        double v = std::clamp (it->second.second + dValue, -range, range);
        if (scaleLock)
            v = roll.snapPitchToScale (m.nn + static_cast<int> (std::round (v))) - m.nn;
        moved[j] = { it->second.first, v };
    }
    if (moved.empty())
        return;

    // The 0.001 beat threshold keeps a purely vertical drag from retiming the note. The start only
    // follows leftwards and the end only rightwards; inward moves leave the span to
    // movePitchPoints.
    const bool firstOut = moved.count (0) > 0 && dBeat < -0.001;
    const bool lastOut = ! firstOut && moved.count (count - 1) > 0 && dBeat > 0.001;
    if (firstOut || lastOut)
    {
        // The start stops at beat 0 and the note's end stays put: span 4 to 6 with dBeat -1 gives
        // s1 = 3 and l1 = 3. Either way the length stays at least 1/64 beat.
        const double s1 = firstOut ? std::max (0.0, s0 + dBeat) : s0;
        const double l1 = firstOut ? std::max (1.0 / 64.0, l0 + s0 - s1) : std::max (s0 + 1.0 / 64.0, l0 + s0 + dBeat) - s0;
        std::vector<PitchPoint> pts = m.PP;
        for (int k = 0; k < count; ++k)
        {
            auto& p = pts[static_cast<size_t> (k)];
            if (const auto it = moved.find (k); it != moved.end())
            {
                // Selected points use the press span. In the example above, a point pressed at 0.5
                // (beat 5) gives (2 * 0.5 + 4 - 1 - 3) / 3 = 1/3, which is beat 4. Unselected
                // points below use the note's current start and length, because their fractions
                // belong to that span.
                p.t = firstOut && k == 0 ? 0.0 : std::clamp ((l0 * it->second.first + s0 + dBeat - s1) / l1, 0.0, 1.0);
                p.value = it->second.second;
            }
            else
                p.t = std::clamp ((m.len * p.t + m.start - s1) / l1, 0.0, 1.0);
        }
        settleAutomaticEnds (pts);
        roll.sketchStore->retimeNoteWithPitchCurve (m.id, s1, l1, pts);
        return;
    }
    // The span stays, so the shift in beats becomes a fraction of the press length and is held
    // within the note.
    std::vector<PitchPointMove> list;
    for (const auto& [j, tv] : moved)
        list.push_back ({ tv.second, std::clamp (tv.first + dBeat / l0, 0.0, 1.0), j });
    roll.sketchStore->movePitchPoints (m.id, list);
}

void groupMove (Roll& roll, const PointerEvent& e, double value)
{
    const float p = roll.getPixelsPerBeat();
    double dBeat = (e.position.x - roll.pointDragStartX) / p;
    if (! e.modifiers.isAltDown())
    {
        const auto* active = roll.findRollNote (roll.activeNoteId);
        auto span = active != nullptr ? std::pair { active->start, active->len } : std::pair { 0.0, 1.0 };
        if (const auto it = roll.pointDragNoteSpans.find (roll.activeNoteId); it != roll.pointDragNoteSpans.end())
            span = it->second;
        // The grabbed point's absolute beat is snapped, not the distance, and the others take the
        // same shift. Pressed at 4.5 and pulled to 4.9, a grid answer of 5.0 makes dBeat 0.5.
        const double b0 = span.first + span.second * roll.pointDragPressT;
        dBeat = roll.snapBeatToGrid (b0 + dBeat, false) - b0;
    }
    const double dValue = value - roll.pointDragPressValue;
    // Grouping by note lets a note with several selected points be written by one store call.
    std::map<int, std::vector<int>> byNote;
    for (const auto& [id, i] : roll.selectedPoints)
        byNote[id].push_back (i);
    const bool lock = curves::scaleLockOn (roll, e.modifiers);
    for (const auto& [id, indices] : byNote)
    {
        const auto span = roll.pointDragNoteSpans.find (id);
        const auto* m = roll.findRollNote (id);
        if (span == roll.pointDragNoteSpans.end() || m == nullptr)
            continue;
        moveNoteGroup (roll, *m, span->second, indices, dBeat, dValue, lock);
    }
}

// Reordering or dropping points can change the grabbed point's index. A negative index leaves the
// grab alone, and a one-point selection moves along with it.
void followMovedPoint (Roll& roll, int noteId, int newIndex)
{
    if (newIndex < 0 || newIndex == roll.draggedPointIndex)
        return;
    roll.draggedPointIndex = newIndex;
    if (roll.selectedPoints.size() == 1)
        roll.selectedPoints = { { noteId, newIndex } };
}

/** Whether point i of a note with `count` points is an anchor of the LFO dialog open on it
    (while it previews, the note's curve holds the generated points before the last anchor). */
bool lfoDialogAnchor (const Roll& roll, int noteId, int i, int count)
{
    if (roll.lfoDialog == nullptr || roll.lfoNoteId != noteId)
        return false;
    // Generated points push the last anchor back. With 4 base points and 20 on the note the shift
    // is 16, so last index 3 is also matched at 19.
    const int shift = count - static_cast<int> (roll.lfoBasePoints.size());
    return i == roll.lfoFirstPointIndex || i == roll.lfoLastPointIndex || i == roll.lfoLastPointIndex + shift;
}

void singleMove (Roll& roll, const NoteData& n, double t, double value)
{
    const int i = roll.draggedPointIndex;
    const int count = static_cast<int> (n.PP.size());
    // Tested before the first point, so the only point of a one-point curve counts as the last and
    // carries the note's end.
    if (i == count - 1)
    {
        const auto pin = vt::roll::pinLastPoint (n.PP, n.start, n.len, t, value);
        roll.sketchStore->retimeNoteWithPitchCurve (n.id, pin.start, pin.length, pin.points);
        followMovedPoint (roll, n.id, pin.grabbedIndex);
        return;
    }
    // An empty result means t lies within 0 to 0.01; the drag then falls through to a plain move.
    // A pinned first point keeps index 0, so the grab needs no update.
    if (i == 0)
        if (const auto pin = vt::roll::pinFirstPoint (n.PP, n.start, n.len, t, value))
        {
            roll.sketchStore->retimeNoteWithPitchCurve (n.id, pin->start, pin->length, pin->points);
            return;
        }
    if (lfoDialogAnchor (roll, n.id, i, count))
    {
        // The dialog's anchors keep their order: its range must stay the same points.
        roll.sketchStore->movePitchPointBetweenNeighbours (n.id, i, t, value);
        return;
    }
    followMovedPoint (roll, n.id, roll.sketchStore->movePitchPoint (n.id, i, t, value));
}

void dragPoint (Roll& roll, const PointerEvent& e)
{
    const int id = roll.activeNoteId;
    const auto* found = roll.findRollNote (id);
    const float p = roll.getPixelsPerBeat();
    // Both the pixel scale and the length are divisors below. The negated comparisons also reject
    // NaN.
    if (found == nullptr || ! (p > 0.0f) || ! (found->len > 0.0) || roll.draggedPointIndex >= static_cast<int> (found->PP.size()))
        return;
    if (roll.curveUndoPending)
    {
        // The gesture's first edit: its undo step, then the grabbed points made real.
        curves::commitCurveUndo (roll);
        auto grabbed = roll.selectedPoints;
        grabbed.insert ({ id, roll.draggedPointIndex });
        if (curves::makePointsReal (roll, grabbed))
            found = roll.findRollNote (id);
        if (found == nullptr)
            return;
    }
    // A copy, because the store is edited below while the pitch and span from before this step are
    // still needed.
    const NoteData n = *found;
    const auto& m = e.modifiers;

    // Deliberately not clamped: a note from beat 4 with length 2 and the pointer at 6.5 gives
    // 1.25, which lets an end point stretch the note.
    double t = (e.position.x - roll.beatToX (n.start)) / (p * n.len);
    if (! m.isAltDown())
        t = (roll.snapBeatToGrid (n.start + n.len * t, false) - n.start) / n.len;
    // Measured from the press, so a point grabbed off its centre does not jump to the pointer.
    double v = roll.pointDragPressValue + roll.pixelsToSemitones (e.position.y - roll.pointDragValueY);
    if (! m.isCtrlDown() && roll.pitchSnapOn)
        v = std::round (v);
    const int range = roll.outputBendRangeForCurves();
    bool clipped = false;
    v = vt::roll::limitBendValue (v, n.nn, range, clipped);
    roll.hoverHintText = clipped ? curves::bendRangeHint (range) : juce::String();
    if (curves::scaleLockOn (roll, m))
        v = roll.snapPitchToScale (n.nn + static_cast<int> (std::trunc (v))) - n.nn;

    // Read before the move, since followMovedPoint may change the dragged index.
    const bool wasFirst = roll.draggedPointIndex == 0;
    const bool group = (roll.currentTool == RollTool::pencil || roll.currentTool == RollTool::point) && roll.selectedPoints.size() > 1;
    if (group)
        groupMove (roll, e, v);
    else
        singleMove (roll, n, t, v);

    if (roll.tuningSnapOn)
        roll.applyTuningSnapToNote (id);
    if (wasFirst && ! group && ! m.isCtrlDown() && roll.sketchStore->rebasePitchOnCurveStart (id))
    {
        // If rebasing raises the note from 60 to 62, the press value drops by 2, so an unmoved
        // pointer still means the same sounding pitch on the next step.
        int pitchNow = n.nn;
        roll.sketchStore->readNote (id, [&pitchNow] (const NoteData& x) { pitchNow = x.nn; });
        roll.pointDragPressValue -= pitchNow - n.nn;
    }
    if (roll.previewNotePitch >= 0)
    {
        roll.sendPreviewBend (v);
        roll.sendNoteExpressionPreview (id, std::clamp (t, 0.0, 1.0));
        roll.previewBentPitch = static_cast<int> (std::round (v)) + n.nn;
    }
    const float scrollBefore = roll.scrollY;
    roll.autoScrollNearEdges (e.position.x, e.position.y);
    // scrollY counts rows. Shifting the reference by the scrolled distance makes the value follow
    // the row now under the pointer: half a row scrolled at 20 px per row moves it 10 px.
    roll.pointDragValueY -= roll.getRowHeight() * (roll.scrollY - scrollBefore);

    // While the dialog is open on this note, its anchors follow the drag in place of a
    // regeneration. A group regenerates the notes recorded at the press.
    if (roll.lfoDialog != nullptr && roll.lfoNoteId == id)
        roll.followLfoDialogAnchors (id, roll.draggedPointIndex);
    else if (group)
        for (const auto& [noteId, span] : roll.pointDragNoteSpans)
            roll.regeneratePitchLfos (noteId);
    else
        roll.regeneratePitchLfos (id);
    roll.syncFromStore();
    roll.repaint();
}

void releasePoint (Roll& roll, const PointerEvent& e)
{
    const int id = roll.activeNoteId;
    // A press released without a drag step edited nothing, so there is nothing to settle.
    if (id >= 0 && roll.draggedPointIndex >= 0 && ! roll.curveUndoPending)
    {
        roll.regeneratePitchLfos (id);
        if (roll.tuningSnapOn)
            roll.applyTuningSnapToNote (id);
        // dragPoint rebases single drags only, so notes whose first point moved in a group are
        // rebased here, once the gesture is over.
        if (roll.selectedPoints.size() >= 2)
            for (const auto& [noteId, index] : roll.selectedPoints)
                if (index == 0)
                    roll.sketchStore->rebasePitchOnCurveStart (noteId);
        roll.syncFromStore();
    }
    const auto moved = std::max (std::abs (static_cast<int> (e.position.x) - static_cast<int> (roll.pointDragStartX)),
                                 std::abs (static_cast<int> (e.position.y) - static_cast<int> (roll.pointDragStartY)));
    // A press held for at least holdMs and released less than 4 px away on both axes selects all
    // points of the note.
    if (id >= 0 && moved < 4 && roll.getEnvironment().nowMs() - roll.pointPressTime >= curves::holdMs)
        if (const auto* n = roll.findRollNote (id))
        {
            roll.selectedPoints.clear();
            for (int k = 0; k < static_cast<int> (n->PP.size()); ++k)
                roll.selectedPoints.insert ({ id, k });
        }
    roll.draggingPitchPoint = false;
    roll.draggedPointIndex = -1;
    roll.setMouseCursor (roll.getToolCursor());
}
} // namespace

int PianoRollEditor::outputBendRangeForCurves() const { return outputBendRange(); }

// A point drag takes precedence over the point box, and it consumes the event even when dragPoint
// finds nothing to edit.
bool PianoRollEditor::curveDragAfterPencil (const PointerEvent& e)
{
    if (draggingPitchPoint && activeNoteId >= 0 && draggedPointIndex >= 0)
    {
        dragPoint (*this, e);
        return true;
    }
    return curves::dragPointBox (*this, e);
}

void PianoRollEditor::curveRelease (const PointerEvent& e)
{
    curves::releaseBezier (*this, e);
    if (draggingPitchPoint)
        releasePoint (*this, e);
    curves::releasePointBox (*this, e);
    // Must come last: releasePoint reads the flag to learn whether a drag step edited anything.
    // Clearing it also drops an undo step that was armed but not used.
    curveUndoPending = false;
}

// Neither pushes an undo snapshot nor syncs the roll; the caller does both around it, as
// addPointAt does.
void PianoRollEditor::addPitchPointToNote (int noteId, double t, double value)
{
    sketchStore->addPitchPointWithEnds (noteId, t, value);
}
