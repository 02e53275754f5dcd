#include "pianoroll/PianoRollEditor.h"

#include "model/SketchStore.h"
#include "services/ShortcutRegistry.h"
#include "pianoroll/tools/CurveGestureSupport.h"
#include "pianoroll/tools/HitTesting.h"
#include "pianoroll/tools/PointDragMaths.h"

#include <algorithm>
#include <cmath>

// The Point tool works on pitch points across notes: a marquee selects them, a press on one
// (or on the body of a note that owns some) drags the selection, the box's handles move and
// scale it, the "Add Pitch Points" modifier adds a point, and segments bend and straighten.

namespace
{
using Roll = PianoRollEditor;
namespace curves = vt::roll::curves;

/** Grabs point i of a note and drags the point selection with it (the pressed point joins
    a selection it was not in, so the point under the pointer always moves). */
void groupPress (Roll& roll, const PointerEvent& e, int noteId, int index)
{
    if (! roll.isPitchPointSelected (noteId, index))
        roll.selectedPoints = { { noteId, index } };
    curves::beginPointDrag (roll, e, noteId, index, true);
}

/** A press on the body of a note that owns selected points grabs its first selected point. */
bool groupPressThroughBody (Roll& roll, const PointerEvent& e)
{
    if (roll.selectedPoints.empty())
        return false;
    const int id = roll.noteIdAt (e.position.x, e.position.y, false, false);
    const auto it = roll.selectedPoints.lower_bound ({ id, -1 });
    if (id < 0 || it == roll.selectedPoints.end() || it->first != id)
        return false;
    const auto* n = roll.findRollNote (id);
    if (n == nullptr || it->second >= static_cast<int> (n->PP.size()))
        return false;
    curves::beginPointDrag (roll, e, id, it->second, true);
    return true;
}

void addPointAt (Roll& roll, const PointerEvent& e, int noteId)
{
    const auto* n = roll.findRollNote (noteId);
    if (n == nullptr || ! (n->len > 0.0))
        return;
    const auto frame = vt::roll::noteFrame (roll.getGeometry(), *n);
    const auto& m = e.modifiers;
    double t = std::clamp (frame.fractionAt (e.position.x), 0.0, 1.0);
    if (! m.isShiftDown())
        t = std::clamp ((roll.snapBeatToGrid (n->start + n->len * t, false) - n->start) / n->len, 0.0, 1.0);
    double value = -(e.position.y - frame.centre()) / frame.r;
    if (! m.isCtrlDown() && roll.pitchSnapOn)
        value = std::round (value);
    if (curves::scaleLockOn (roll, m))
        value = roll.snapPitchToScale (n->nn + static_cast<int> (std::round (value))) - n->nn;
    bool clipped = false;
    value = vt::roll::limitBendValue (value, n->nn, roll.outputBendRangeForCurves(), clipped);
    roll.sketchStore->pushUndoSnapshot();
    roll.addPitchPointToNote (noteId, t, value);
    roll.applyTuningSnapToNote (noteId);
    roll.regeneratePitchLfos (noteId);
    roll.syncFromStore();
    roll.repaint();
}

/** Every point of a non-ghost note drawn inside the box goes into the selection. */
void selectPointsIn (Roll& roll, juce::Rectangle<float> box)
{
    const auto geo = roll.getGeometry();
    for (const auto& n : roll.notes)
    {
        if (n.ghosted)
            continue;
        const auto f = vt::roll::noteFrame (geo, n);
        for (int k = 0; k < static_cast<int> (n.PP.size()); ++k)
        {
            const juce::Point<float> at { f.xOf (n.PP[static_cast<size_t> (k)].t), f.yOf (n.PP[static_cast<size_t> (k)].value) };
            if (at.x >= box.getX() && at.x <= box.getRight() && at.y >= box.getY() && at.y <= box.getBottom())
                roll.selectedPoints.insert ({ n.id, k });
        }
    }
}

void reselectMarquee (Roll& roll, juce::Point<float> corner, bool shift)
{
    const juce::Point<float> anchor { roll.beatToX (roll.pointMarqueeAnchorBeat), roll.pitchToY (roll.pointMarqueeAnchorRow) };
    roll.marqueeStart = anchor;
    roll.marqueeEnd = corner;
    if (! shift)
        roll.selectedPoints.clear();
    selectPointsIn (roll, juce::Rectangle<float> (anchor, corner));
}
} // namespace

namespace vt::roll::curves
{
void beginPointMarquee (Roll& roll, const PointerEvent& e)
{
    roll.pointMarqueeActive = true;
    roll.marqueeActive = true;
    roll.pointMarqueeAnchorBeat = roll.xToBeat (e.position.x);
    roll.pointMarqueeAnchorRow = roll.yToPitch (e.position.y);
    roll.marqueeStart = roll.marqueeEnd = e.position;
    if (! e.modifiers.isShiftDown())
        roll.selectedPoints.clear();
}

bool dragPointMarquee (Roll& roll, const PointerEvent& e)
{
    reselectMarquee (roll, e.position, e.modifiers.isShiftDown());
    roll.autoScrollNearEdges (e.position.x, e.position.y);
    roll.repaint();
    return true;
}

void releasePointMarquee (Roll& roll, const PointerEvent& e)
{
    reselectMarquee (roll, roll.marqueeEnd, e.modifiers.isShiftDown());
    roll.pointMarqueeActive = false;
    roll.marqueeActive = false;
    roll.repaint();
}
} // namespace vt::roll::curves

void PianoRollEditor::pointToolPress (const PointerEvent& e)
{
    const auto at = e.position;
    const auto& m = e.modifiers;
    if (const int h = hitTestPointSelectionHandle (at.x, at.y); h >= 0)
        return curves::beginPointBox (*this, h);

    const auto point = pitchPointAt (at.x, at.y);
    bool isIn = false;
    if (const auto handle = curves::handleUnder (*this, at.x, at.y, isIn); handle.first >= 0)
        return curves::beginHandleDrag (*this, handle.first, handle.second, isIn, point.first < 0 || m.isAltDown());

    const bool shiftOnSelection = selectedPoints.size() >= 2 && isPitchPointSelected (point.first, point.second);
    if (point.first >= 0 && (! m.isShiftDown() || shiftOnSelection))
    {
        if (! m.isAltDown())
            return groupPress (*this, e, point.first, point.second);
        const auto* n = findRollNote (point.first);
        if (n != nullptr && n->PP[static_cast<size_t> (point.second)].hasHandles())
            return curves::removeHandles (*this, point.first, point.second);
        return curves::beginHandlePull (*this, e, point.first, point.second);
    }

    const auto segment = curves::segmentUnder (*this, at.x, at.y);
    if ((m.isShiftDown() && ! m.isAltDown()) || segment.first < 0)
    {
        const int id = noteIdAt (at.x, at.y, false, false);
        if (id >= 0 && isNoteSelected (id) && ShortcutRegistry::getInstance().isModifierHeld (1, m))
            return addPointAt (*this, e, id);
        if (activeNoteId >= 0 || ! selectedNoteIds.empty())
            if (const int knob = endKnobAt (at.x, at.y); knob >= 0)
            {
                endKnobNoteId = knob;
                pressX = at.x;
                pressY = at.y;
                setMouseCursor (juce::MouseCursor::DraggingHandCursor);
                return;
            }
        if (id < 0)
            return curves::beginPointMarquee (*this, e);
        if (! m.isShiftDown())
        {
            activeNoteId = id;
            if (const auto* n = findRollNote (id))
                lastNoteLength = std::max (0.125, n->len);
        }
        if (curvePress (e) || groupPressThroughBody (*this, e))
            return;
        // Alt adds points only on a selected note here; the Pencil's own Alt placement
        // must not add one on an unselected note behind the Point tool's back.
        if (! m.isAltDown())
            pencilPress (e);
        return;
    }

    if (curves::straightenOnSecondPress (*this, segment.first, segment.second, at, false))
        return;
    if (m.isAltDown())
        return curves::beginBend (*this, segment.first, segment.second, at);
    pendingSegmentNoteId = segment.first;
    pendingSegmentIndex = segment.second;
    pendingSegmentPressX = at.x;
    pendingSegmentPressY = at.y;
}
