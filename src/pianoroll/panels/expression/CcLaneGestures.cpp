/*
 * Handles the pointer on the shown CC lane as one gesture at a time: pressCcLane decides what was
 * hit and sets the matching flag in the roll, dragCcLane carries that gesture on, and
 * releaseCcLane clears it. Edits go to the SketchStore, and syncFromStore then refreshes the
 * roll's copy of the lanes, so lane references and pointers from before a sync must not be used
 * after it. Gestures therefore remember lane ids and point indices, which are looked up and
 * range-checked again on each step. Gestures that change nothing at the press arm their undo step
 * there and commit it just before an edit, while those that edit at once push a snapshot directly.
 */
#include "pianoroll/PianoRollEditor.h"

#include "model/SketchStore.h"
#include "services/ShortcutRegistry.h"
#include "pianoroll/commands/RollNoteActions.h"
#include "pianoroll/panels/expression/ExpressionPanel.h"
#include "pianoroll/panels/expression/LaneMaths.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Drawing and shaping the shown CC lane: add and drag points (always in time order), group
// drags, handles, Alt-bent segments, box selection, the point menu and the LFO menus. Every
// step is one store call; LFOs anchored on moved points follow them and are generated again
// at most every 16 ms while dragging and once at release.

namespace vt::roll::expr
{
namespace
{
using Roll = PianoRollEditor;
constexpr double noUpperBound = std::numeric_limits<double>::max();

juce::Point<float> pointPos (const Roll& r, const PitchPoint& p)
{
    return { r.beatToX (p.t), r.laneValueToY (p.value) };
}

// Holding Alt suspends snapping for as long as it is down, even in the middle of a drag.
bool snapping (const Roll& r, const PointerEvent& e) noexcept
{
    return r.exprSnapOn && ! e.modifiers.isAltDown();
}

// Beat and value snap together, the value by a step that depends on the lane's height. The beat is
// limited to 0 last, so neither the pointer nor the grid can give a negative time.
std::pair<double, double> beatAndValue (const Roll& r, const PointerEvent& e, bool snap)
{
    double b = r.xToBeat (e.position.x), v = r.laneYToValue (e.position.y);
    if (snap)
    {
        b = r.snapBeatToGrid (b, false);
        v = snapValue (v, r.getVelocityLaneBounds().getHeight());
    }
    return { std::max (0.0, b), v };
}

// Handle offsets are stored in beats and in fractions of the lane's height, with up as positive,
// hence the minus for y. At 40 pixels per beat and a height of 100, an offset of 0.5 and 0.2 lies
// 20 pixels right of the point and 20 above it. The first handle within 10 pixels is taken, the
// incoming one before the outgoing one, and isIn is written only on a hit.
int handleEndAt (const Roll& r, const CCLane& lane, juce::Point<float> p, bool& isIn)
{
    const float ppb = r.getPixelsPerBeat(), h = r.getVelocityLaneBounds().getHeight();
    for (size_t i = 0; i < lane.CCP.size(); ++i)
    {
        const auto& pt = lane.CCP[i];
        if (! pt.hasHandles())
            continue;
        const auto at = pointPos (r, pt);
        if (juce::Point<float> (at.x + static_cast<float> (pt.hix) * ppb, at.y - static_cast<float> (pt.hiy) * h).getDistanceFrom (p) < 10.0f)
            return isIn = true, static_cast<int> (i);
        if (juce::Point<float> (at.x + static_cast<float> (pt.hox) * ppb, at.y - static_cast<float> (pt.hoy) * h).getDistanceFrom (p) < 10.0f)
            return isIn = false, static_cast<int> (i);
    }
    return -1;
}

// The starting distance is also the pick-up radius: a point 10 pixels away or more is not hit. Of
// two equally near points, the earlier one wins.
int nearestLanePoint (const Roll& r, const CCLane& lane, juce::Point<float> p)
{
    int best = -1;
    float bestD = 10.0f;
    for (size_t i = 0; i < lane.CCP.size(); ++i)
        if (const float d = pointPos (r, lane.CCP[i]).getDistanceFrom (p); d < bestD)
            bestD = d, best = static_cast<int> (i);
    return best;
}

// Returns the index of the segment's left point, or -1 before the first and after the last point.
// A beat exactly on an inner point belongs to the segment that ends there.
int segmentAt (const CCLane& lane, double beat)
{
    for (size_t j = 0; j + 1 < lane.CCP.size(); ++j)
        if (lane.CCP[j].t <= beat && beat <= lane.CCP[j + 1].t)
            return static_cast<int> (j);
    return -1;
}

juce::String plural (const juce::String& word, int n) { return word + (n > 1 ? "s" : ""); }

void showPointMenu (Roll& r, const CCLane& lane, double value)
{
    const int n = static_cast<int> (r.ccSelectedPoints.size());
    juce::PopupMenu menu;
    menu.addItem (1, "Delete " + juce::String (n) + " " + plural ("point", n));
    menu.addSeparator();
    // Values are stored from 0 to 1 and shown on the 0 to 127 scale, so 0.5 appears as 64.
    if (n == 1)
        menu.addItem (2, "Copy value (" + juce::String (std::lround (value * 127.0)) + ")");
    // A negative clipboard value means that nothing has been copied yet.
    if (r.ccValueClipboard >= 0.0 && n > 0)
        menu.addItem (3, "Paste value (" + juce::String (std::lround (r.ccValueClipboard * 127.0)) + ") to " + juce::String (n) + " "
                             + plural ("point", n));
    if (n > 1)
    {
        menu.addSeparator();
        menu.addItem (4, "Add LFO...", vt::roll::canLaunchTransform (r, "showLaneLfoDialog"));
    }
    // The menu answers later, when the lane reference may be out of date, so only the id is passed
    // to the callback.
    const int laneId = lane.id;
    juce::Component::SafePointer<Roll> safe (&r);
    r.getEnvironment().showMenu (r, menu, r.getEnvironment().mousePosition (r), [safe, laneId] (int id) {
        if (safe != nullptr)
            onCcPointMenuResult (*safe, laneId, id);
    });
}

// A right press away from the points looks for an LFO under the beat first, then for a segment
// that could take one. Outside both it clears the selection.
void rightPressAway (Roll& r, const CCLane& lane, const PointerEvent& e)
{
    const double beat = r.xToBeat (e.position.x);
    for (size_t i = 0; i < lane.CCLFO.size(); ++i)
        if (lane.CCLFO[i].t0 <= beat && beat <= lane.CCLFO[i].t1)
        {
            vt::roll::launchTransform (r, "showLaneLfoMenu", lane.id, static_cast<int> (i), static_cast<int> (i));
            return;
        }
    if (const int j = segmentAt (lane, beat); j >= 0)
    {
        juce::PopupMenu menu;
        menu.addItem (1, "Add LFO...", vt::roll::canLaunchTransform (r, "showLaneLfoDialog"));
        juce::Component::SafePointer<Roll> safe (&r);
        const int laneId = lane.id;
        r.getEnvironment().showMenu (r, menu, e.position, [safe, laneId, j] (int id) {
            if (safe != nullptr && id == 1)
                vt::roll::launchTransform (*safe, "showLaneLfoDialog", laneId, j, j + 1);
        });
        return;
    }
    r.ccSelectedPoints.clear();
    r.ccSelectionLaneId = -1;
}

void startPointDrag (Roll& r, int laneId, int index)
{
    r.ccPointDragging = true;
    r.ccDragLaneId = laneId;
    r.ccDragPointIndex = index;
    r.ccLfoRegenDue = false;
    // The regeneration clock starts at the press, so moves within the first 16 ms shift the points
    // without regenerating any LFO.
    r.lastCcLfoRegen = r.getEnvironment().nowMs();
}

// With pending set, the side isn't decided yet: dragHandle picks it from the direction of the
// first real movement.
void startHandleDrag (Roll& r, int laneId, int index, bool isIn, bool pending, juce::Point<float> at)
{
    r.armGestureUndo();
    r.ccHandleDragging = true;
    r.ccHandleLaneId = laneId;
    r.ccHandlePointIndex = index;
    r.ccHandleIsIn = isIn;
    r.ccHandlePending = pending;
    r.ccHandleDownPos = at;
}

void addPointAt (Roll& r, const CCLane& lane, const PointerEvent& e)
{
    const auto [beat, value] = beatAndValue (r, e, snapping (r, e));
    const int laneId = lane.id; // the lane copy is replaced by the sync below
    r.ccSelectedPoints.clear();
    // The point is added at the press, so the snapshot is pushed now instead of being armed for a
    // later move.
    r.sketchStore->pushUndoSnapshot();
    r.sketchStore->addLanePoint (laneId, beat, value);
    r.syncFromStore();
    // The store decides where the new point goes, so its index is found by its time in the fresh
    // copy. The press then continues as a drag of that point; if no point matches, no drag starts.
    if (const auto* now = shownLane (r))
        for (size_t i = 0; i < now->CCP.size(); ++i)
            if (std::abs (now->CCP[i].t - beat) < 0.001)
                return startPointDrag (r, laneId, static_cast<int> (i));
}

// The order of the tests matters: a double click deletes, Alt or the middle button works on
// handles, a press inside a multiple selection moves the group, and anything else drags the single
// point.
void pressLanePoint (Roll& r, const CCLane& lane, int i, const PointerEvent& e)
{
    const auto& pt = lane.CCP[static_cast<size_t> (i)];
    const int count = static_cast<int> (lane.CCP.size());
    // The first and last points can't be deleted this way, and at least two always remain. In a
    // lane of four points only indices 1 and 2 qualify.
    if (e.isLeft() && e.clickCount > 1 && count >= 3 && i > 0 && i < count - 1)
    {
        r.sketchStore->pushUndoSnapshot();
        r.sketchStore->removeLanePoint (lane.id, i);
        r.syncFromStore();
        r.ccSelectedPoints.clear();
        return;
    }
    if (e.modifiers.isAltDown() || e.isMiddle())
    {
        // Alt toggles: it removes the handles of a point that has them, and pulls out new ones
        // from a point that has none.
        if (pt.hasHandles() && e.modifiers.isAltDown())
        {
            r.sketchStore->pushUndoSnapshot();
            r.sketchStore->editLane (lane.id, [i] (CCLane& l) {
                if (i < static_cast<int> (l.CCP.size()))
                {
                    auto& q = l.CCP[static_cast<size_t> (i)];
                    q.hix = q.hiy = q.hox = q.hoy = 0.0;
                    q.broken = false;
                }
            });
            r.syncFromStore();
            return;
        }
        // A middle press on a point that already has handles takes its outgoing one at once. A
        // point without any waits for the drag direction.
        startHandleDrag (r, lane.id, i, false, ! pt.hasHandles(), e.position);
        return;
    }
    r.armGestureUndo();
    if (r.ccSelectionLaneId == lane.id && r.ccSelectedPoints.count (i) > 0 && r.ccSelectedPoints.size() > 1)
    {
        r.ccGroupDragging = true;
        r.ccDragLaneId = lane.id;
        r.ccGroupOrigin.clear();
        // The starting place of every point is kept, not just of the selected ones, so that the
        // list can be read by point index and the whole lane restored on each move.
        for (const auto& q : lane.CCP)
            r.ccGroupOrigin.emplace_back (q.t, q.value);
        r.ccGroupAnchor = { pt.t, pt.value };
        r.ccLfoRegenDue = false;
        r.lastCcLfoRegen = r.getEnvironment().nowMs();
        return;
    }
    // Shift keeps the existing selection while a single point is dragged.
    if (! e.modifiers.isShiftDown())
        r.ccSelectedPoints.clear();
    startPointDrag (r, lane.id, i);
}

/** True when anchored LFOs may be generated again now; else remembers one is owed. */
bool regenerationDue (Roll& r)
{
    const auto now = r.getEnvironment().nowMs();
    // After a regeneration at 1000 ms, a move at 1010 is refused and noted as owed, and one at
    // 1016 is allowed. The note isn't cleared when a later move regenerates, so the release then
    // does it once more.
    if (now - r.lastCcLfoRegen < 16)
    {
        r.ccLfoRegenDue = true;
        return false;
    }
    r.lastCcLfoRegen = now;
    return true;
}

/** Moves the anchors of every LFO on the moved points; regenerates those that want it when allowed. */
void followMovedPoints (CCLane& l, const std::vector<int>& moved, bool regenerate)
{
    for (const int i : moved)
    {
        if (i < 0 || i >= static_cast<int> (l.CCP.size()))
            continue;
        followAnchor (l.CCLFO, i, l.CCP[static_cast<size_t> (i)]);
    }
    if (! regenerate)
        return;
    // Only LFOs that hold generated points and are anchored on a moved point are rebuilt; for the
    // others the anchor update is enough.
    for (auto& s : l.CCLFO)
        if (! s.GP.empty() && std::any_of (moved.begin(), moved.end(), [&s] (int i) { return s.ai0 == i || s.ai1 == i; }))
            regenerateLaneLfo (s);
}

juce::Point<double> handleVector (const Roll& r, const PitchPoint& pt, const PointerEvent& e)
{
    const auto at = pointPos (r, pt);
    // The lower limits keep the divisions valid when the lane has no height or the zoom is almost
    // zero.
    const double ppb = std::max (0.001f, r.getPixelsPerBeat()), h = std::max (1.0f, r.getVelocityLaneBounds().getHeight());
    double dx = (e.position.x - at.x) / ppb, dy = -(e.position.y - at.y) / h;
    if (e.modifiers.isShiftDown())
    {
        // Shift turns the vector to the nearest multiple of 45 degrees and keeps its length: (3,
        // 1) lies at about 18 degrees and becomes (3.16, 0). The angle is measured in beats
        // against lane heights, not in pixels, so it may look different on screen.
        const double len = std::hypot (dx, dy), q = juce::MathConstants<double>::pi / 4.0;
        const double a = std::round (std::atan2 (dy, dx) / q) * q;
        dx = len * std::cos (a);
        dy = len * std::sin (a);
    }
    return { dx, dy };
}

// On an unbroken point the opposite handle mirrors this one, so (0.5, 0.2) on one side puts (-0.5,
// -0.2) on the other. Once broken, the point stays so and each side moves alone.
void applyHandle (PitchPoint& q, bool isIn, juce::Point<double> v, bool breakIt)
{
    if (breakIt)
        q.broken = true;
    (isIn ? q.hix : q.hox) = v.x;
    (isIn ? q.hiy : q.hoy) = v.y;
    if (! q.broken)
    {
        (isIn ? q.hox : q.hix) = -v.x;
        (isIn ? q.hoy : q.hiy) = -v.y;
    }
}

void dragHandle (Roll& r, const CCLane& lane, const PointerEvent& e)
{
    const int i = r.ccHandlePointIndex;
    if (i < 0 || i >= static_cast<int> (lane.CCP.size()))
        return;
    // Up to 8 pixels of movement are ignored, so a shaky press creates no handle. Past that,
    // leftward means the incoming handle and rightward the outgoing one. Pending lasts until
    // release, so crossing to the other side changes the choice.
    if (r.ccHandlePending)
    {
        if (e.position.getDistanceFrom (r.ccHandleDownPos) < 8.0f)
            return;
        r.ccHandleIsIn = e.position.x < r.ccHandleDownPos.x;
    }
    const auto vec = handleVector (r, lane.CCP[static_cast<size_t> (i)], e);
    // Alt is what starts pulling out new handles, so during that same gesture it must not also
    // break them apart.
    const bool breakIt = e.modifiers.isAltDown() && ! r.ccHandlePending;
    const bool isIn = r.ccHandleIsIn;
    // If the dragged point belongs to a multiple selection, every selected point receives the same
    // handle vector, not the same change.
    std::vector<int> targets { i };
    if (r.ccSelectionLaneId == lane.id && r.ccSelectedPoints.count (i) > 0 && r.ccSelectedPoints.size() > 1)
        for (const int k : r.ccSelectedPoints)
            if (k != i)
                targets.push_back (k);
    r.commitGestureUndo();
    r.sketchStore->editLane (lane.id, [&] (CCLane& l) {
        for (const int k : targets)
            if (k >= 0 && k < static_cast<int> (l.CCP.size()))
                applyHandle (l.CCP[static_cast<size_t> (k)], isIn, vec, breakIt);
    });
}

void dragBend (Roll& r, const CCLane& lane, const PointerEvent& e)
{
    const int j = r.ccBendSegment;
    if (j < 0 || j + 1 >= static_cast<int> (lane.CCP.size()))
        return;
    const auto& a = lane.CCP[static_cast<size_t> (j)];
    const auto& b = lane.CCP[static_cast<size_t> (j + 1)];
    // A segment this short has practically no width to bend and is left alone.
    if (b.t - a.t <= 0.001)
        return;
    const double ppb = std::max (0.001f, r.getPixelsPerBeat()), h = std::max (1.0f, r.getVelocityLaneBounds().getHeight());
    const auto pa = pointPos (r, a), pb = pointPos (r, b);
    // Both inner handles are aimed at the pointer, each measured from its own point. At 40 pixels
    // per beat with the points at x 100 and 180, a pointer at 140 gives the left point an outgoing
    // offset of 1 beat and the right point an incoming offset of -1.
    const double aox = (e.position.x - pa.x) / ppb, aoy = (pa.y - e.position.y) / h;
    const double bix = (e.position.x - pb.x) / ppb, biy = (pb.y - e.position.y) / h;
    r.commitGestureUndo();
    r.sketchStore->editLane (lane.id, [=] (CCLane& l) {
        if (j + 1 >= static_cast<int> (l.CCP.size()))
            return;
        auto& qa = l.CCP[static_cast<size_t> (j)];
        auto& qb = l.CCP[static_cast<size_t> (j + 1)];
        qa.hox = aox;
        qa.hoy = aoy;
        qb.hix = bix;
        qb.hiy = biy;
    });
}
} // namespace

// Null when no lane has the active id. The result points into the roll's own copy and is valid
// only until the next sync.
const CCLane* shownLane (const Roll& r) noexcept
{
    for (const auto& l : r.ccLanes)
        if (l.id == r.activeCcLaneId)
            return &l;
    return nullptr;
}

// Returns true on every path, including presses outside the lane or with no lane shown, so the
// caller sees the press as handled in each case.
bool pressCcLane (Roll& r, const PointerEvent& e)
{
    const auto* lane = shownLane (r);
    if (lane == nullptr || ! r.getVelocityLaneBounds().expanded (12.0f).contains (e.position))
        return true;
    if (e.isLeft())
    {
        // Handles are tested before points, because a short handle lies within the pick-up radius
        // of its own point and could not be grabbed otherwise.
        bool isIn = false;
        if (const int h = handleEndAt (r, *lane, e.position, isIn); h >= 0)
        {
            startHandleDrag (r, lane->id, h, isIn, false, e.position);
            return true;
        }
    }
    const int hit = nearestLanePoint (r, *lane, e.position);
    if (e.isRight())
    {
        if (hit < 0)
            return rightPressAway (r, *lane, e), true;
        // A right press on an unselected point selects it alone. On a selected one the selection
        // stays, so the menu acts on all of it.
        if (r.ccSelectionLaneId != lane->id || r.ccSelectedPoints.count (hit) == 0)
        {
            r.ccSelectedPoints = { hit };
            r.ccSelectionLaneId = lane->id;
        }
        showPointMenu (r, *lane, lane->CCP[static_cast<size_t> (hit)].value);
        return true;
    }
    if (hit >= 0)
        return pressLanePoint (r, *lane, hit, e), true;
    if (! e.isLeft())
        return true;
    if (ShortcutRegistry::getInstance().isModifierHeld (0, e.modifiers))
    {
        // Shift spares the old selection only until the pointer moves, since each drag step
        // rebuilds it from the box.
        if (! e.modifiers.isShiftDown())
            r.ccSelectedPoints.clear();
        r.ccSelectionLaneId = lane->id;
        r.ccMarqueeActive = true;
        r.ccMarqueeStart = r.ccMarqueeEnd = e.position;
        return true;
    }
    if (e.modifiers.isAltDown())
        if (const int j = segmentAt (*lane, r.xToBeat (e.position.x)); j >= 0)
        {
            const int laneId = lane->id; // the lane copy is replaced by the sync below
            r.sketchStore->pushUndoSnapshot();
            // applyHandle mirrors handles only on unbroken points. Marking both ends as broken
            // keeps a later handle drag on the neighbouring side from overwriting this bend.
            r.sketchStore->editLane (laneId, [j] (CCLane& l) {
                if (j + 1 < static_cast<int> (l.CCP.size()))
                    l.CCP[static_cast<size_t> (j)].broken = l.CCP[static_cast<size_t> (j + 1)].broken = true;
            });
            r.syncFromStore();
            r.ccSegmentBending = true;
            r.ccBendLaneId = laneId;
            r.ccBendSegment = j;
            return true;
        }
    addPointAt (r, *lane, e);
    return true;
}

bool dragCcLane (Roll& r, const PointerEvent& e)
{
    if (! (r.ccPointDragging || r.ccGroupDragging || r.ccHandleDragging || r.ccSegmentBending || r.ccMarqueeActive))
        return false;
    // A gesture stays with the lane it began on, even if another one is shown meanwhile; only the
    // selection box uses the active lane. If the lane is gone, the move counts as handled but does
    // nothing.
    const int laneId = r.ccPointDragging || r.ccGroupDragging ? r.ccDragLaneId
                       : r.ccHandleDragging ? r.ccHandleLaneId
                       : r.ccSegmentBending ? r.ccBendLaneId : r.activeCcLaneId;
    const CCLane* lane = nullptr;
    for (const auto& l : r.ccLanes)
        if (l.id == laneId)
            lane = &l;
    if (lane == nullptr)
        return true;

    if (r.ccMarqueeActive)
    {
        r.ccMarqueeEnd = e.position;
        // The slight enlargement gives a perfectly flat or narrow box some area, as an empty
        // rectangle contains no points.
        const auto box = juce::Rectangle<float> (r.ccMarqueeStart, r.ccMarqueeEnd).expanded (0.01f);
        r.ccSelectedPoints.clear();
        r.ccSelectionLaneId = lane->id;
        for (size_t i = 0; i < lane->CCP.size(); ++i)
            if (box.contains (pointPos (r, lane->CCP[i])))
                r.ccSelectedPoints.insert (static_cast<int> (i));
    }
    else if (r.ccHandleDragging)
        dragHandle (r, *lane, e);
    else if (r.ccSegmentBending)
        dragBend (r, *lane, e);
    else if (r.ccPointDragging)
    {
        const int i = r.ccDragPointIndex;
        if (i < 0 || i >= static_cast<int> (lane->CCP.size()))
            return true;
        const auto [beat, value] = beatAndValue (r, e, snapping (r, e));
        // Limiting the time to the gap between its neighbours keeps the points in order, so the
        // dragged point keeps its index for the whole gesture.
        const double t = timeBetweenNeighbours (lane->CCP, i, beat, 0.0, noUpperBound);
        const bool regen = regenerationDue (r);
        r.commitGestureUndo();
        r.sketchStore->editLane (lane->id, [=, value = value] (CCLane& l) {
            if (i >= static_cast<int> (l.CCP.size()))
                return;
            l.CCP[static_cast<size_t> (i)].t = t;
            l.CCP[static_cast<size_t> (i)].value = value;
            followMovedPoints (l, { i }, regen);
        });
    }
    else
    {
        // The origins are matched to points by index, so they mean nothing once the number of
        // points has changed.
        if (r.ccGroupOrigin.size() != lane->CCP.size())
            return true;
        const auto [beat, value] = beatAndValue (r, e, snapping (r, e));
        std::vector<double> origin;
        for (const auto& o : r.ccGroupOrigin)
            origin.push_back (o.first);
        // One common shift is worked out for the whole group, so its spacing in time is kept. If
        // the anchor was at beat 2 and the pointer is at 3.5, a shift of 1.5 is requested and
        // limitGroupShift may return less.
        const double dt = limitGroupShift (origin, r.ccSelectedPoints, beat - r.ccGroupAnchor.first, 0.0, noUpperBound);
        const double dv = value - r.ccGroupAnchor.second;
        const std::vector<int> moved (r.ccSelectedPoints.begin(), r.ccSelectedPoints.end());
        const auto originPoints = r.ccGroupOrigin;
        const bool regen = regenerationDue (r);
        r.commitGestureUndo();
        r.sketchStore->editLane (lane->id, [&] (CCLane& l) {
            if (l.CCP.size() != originPoints.size())
                return;
            // Each step starts again from the origins instead of adding to the last one, so limits
            // leave no lasting mark: a value of 0.9 raised by 0.3 stops at 1.0, and returns to 0.9
            // when the pointer comes back.
            for (size_t k = 0; k < l.CCP.size(); ++k)
            {
                l.CCP[k].t = originPoints[k].first;
                l.CCP[k].value = originPoints[k].second;
            }
            for (const int k : moved)
                if (k >= 0 && k < static_cast<int> (l.CCP.size()))
                {
                    auto& q = l.CCP[static_cast<size_t> (k)];
                    q.t = std::max (0.0, q.t + dt);
                    q.value = std::clamp (q.value + dv, 0.0, 1.0);
                }
            followMovedPoints (l, moved, regen);
        });
    }
    r.syncFromStore();
    r.repaint();
    return true;
}

bool releaseCcLane (Roll& r)
{
    // Releasing the box only hides it; the selection was already kept up to date by the drag
    // steps.
    if (r.ccMarqueeActive)
    {
        r.ccMarqueeActive = false;
        return true;
    }
    if (! (r.ccPointDragging || r.ccGroupDragging || r.ccHandleDragging || r.ccSegmentBending))
        return false;
    // The lane and the moved points are noted before the gesture's state is cleared, because the
    // last LFO regeneration still needs them.
    const bool moved = r.ccPointDragging || r.ccGroupDragging;
    const int laneId = r.ccDragLaneId;
    std::vector<int> points;
    if (r.ccPointDragging)
        points.push_back (r.ccDragPointIndex);
    else if (r.ccGroupDragging)
        points.assign (r.ccSelectedPoints.begin(), r.ccSelectedPoints.end());
    r.ccPointDragging = r.ccGroupDragging = r.ccHandleDragging = r.ccHandlePending = r.ccSegmentBending = false;
    r.ccGroupOrigin.clear();
    r.ccDragPointIndex = r.ccHandlePointIndex = r.ccBendSegment = -1;
    // Makes up for a regeneration held back during the drag, so the LFOs end up matching the final
    // position of the points.
    if (moved && r.ccLfoRegenDue)
    {
        r.sketchStore->editLane (laneId, [&points] (CCLane& l) { followMovedPoints (l, points, true); });
        r.syncFromStore();
    }
    r.ccLfoRegenDue = false;
    return true;
}

void onCcPointMenuResult (Roll& r, int laneId, int itemId)
{
    // The menu answers some time after it was opened, so the lane may be gone or the selection may
    // have moved to another lane. In both cases nothing is done.
    const auto lane = r.sketchStore->findLane (laneId);
    if (! lane || r.ccSelectionLaneId != laneId)
        return;
    // A copy is used because the roll's own selection is cleared in the course of deleting.
    const auto sel = r.ccSelectedPoints;
    switch (itemId)
    {
        case 1:
            if (lane->CCP.size() <= 2)
                return;
            r.sketchStore->pushUndoSnapshot();
            {
                auto left = lane->CCP.size();
                // Deleting from the highest index down keeps the lower ones valid, and it stops
                // when two points are left. In a lane of four with 0, 1 and 2 selected, points 2
                // and 1 go and 0 stays.
                for (auto it = sel.rbegin(); it != sel.rend() && left > 2; ++it)
                    if (*it >= 0 && static_cast<size_t> (*it) < lane->CCP.size())
                    {
                        r.sketchStore->removeLanePoint (laneId, *it);
                        --left;
                    }
            }
            r.ccSelectedPoints.clear();
            break;
        case 2:
            if (! sel.empty() && static_cast<size_t> (*sel.begin()) < lane->CCP.size())
                r.ccValueClipboard = lane->CCP[static_cast<size_t> (*sel.begin())].value;
            // Copying changes nothing in the store, so it returns without a snapshot or a sync.
            return;
        case 3:
        {
            if (r.ccValueClipboard < 0.0 || sel.empty())
                return;
            r.sketchStore->pushUndoSnapshot();
            const double v = r.ccValueClipboard;
            r.sketchStore->editLane (laneId, [&sel, v] (CCLane& l) {
                for (const int i : sel)
                    if (i >= 0 && static_cast<size_t> (i) < l.CCP.size())
                        l.CCP[static_cast<size_t> (i)].value = v;
            });
            break;
        }
        case 4:
            // The selection is ordered, so its ends are the lowest and highest index. With 1, 3
            // and 4 selected the dialog is given points 1 and 4.
            if (! sel.empty())
                vt::roll::launchTransform (r, "showLaneLfoDialog", laneId, *sel.begin(), *sel.rbegin());
            return;
        default: return;
    }
    r.syncFromStore();
    r.repaint();
}
} // namespace vt::roll::expr
