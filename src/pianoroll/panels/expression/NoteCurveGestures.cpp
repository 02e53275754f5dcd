/*
 * Turns presses, drags and releases in the lane into edits on a copy of the note's curve, which is
 * then stored. pressNoteCurve decides what was hit and sets one of the drag flags on the roll;
 * dragNoteCurve reads these flags on each move, and releaseNoteCurve clears them. Edits complete
 * at the press push an undo snapshot at once, while drags of existing points and handles arm one
 * and commit it when a move is about to be stored. After a store the order is to regenerate the
 * LFOs and then sync the roll.
 */
#include "pianoroll/PianoRollEditor.h"

#include "model/SketchStore.h"
#include "services/ShortcutRegistry.h"
#include "pianoroll/commands/RollNoteActions.h"
#include "pianoroll/panels/expression/ExpressionPanel.h"
#include "pianoroll/panels/expression/LaneMaths.h"

#include <algorithm>
#include <cmath>

// Points and handles of the active note's pressure, slide or pan curve: add, move alone or as
// a group (always in time order), shape handles, delete, box-select, copy and paste values,
// and the LFO menus of the curve. Every edit stores the whole curve in one store call.

namespace vt::roll::expr
{
namespace
{
using Roll = PianoRollEditor;

// Modes other than 1 and 2 count as pan here, whereas curveOf gives null outside 1..3.
ExprLfoTarget targetOfMode (int mode) noexcept
{
    return mode == 1 ? ExprLfoTarget::pressure : (mode == 2 ? ExprLfoTarget::slide : ExprLfoTarget::pan);
}

// The note's horizontal extent in pixels. For an unknown id the note is null and both edges stay
// 0, so tests on the width fail as well.
struct NoteSpan
{
    const NoteData* note = nullptr;
    float x0 = 0.0f, x1 = 0.0f;
    float width() const noexcept { return x1 - x0; }
};

NoteSpan activeSpan (const Roll& r, int id)
{
    NoteSpan s;
    s.note = r.findRollNote (id);
    if (s.note != nullptr)
    {
        s.x0 = r.beatToX (s.note->start);
        s.x1 = r.beatToX (s.note->start + s.note->len);
    }
    return s;
}

// Read from each event, so pressing or releasing Alt during a drag switches snapping at once.
bool snapping (const Roll& r, const PointerEvent& e) noexcept
{
    return r.exprSnapOn && ! e.modifiers.isAltDown();
}

// Position of x within the note as 0..1, clamped at its ends. A note 1 px wide or less gives 0,
// which also avoids dividing by a zero width.
double fractionAt (const Roll& r, const NoteSpan& s, float x, bool snap)
{
    const float w = s.width();
    double t = w > 1.0f ? std::clamp (static_cast<double> ((x - s.x0) / w), 0.0, 1.0) : 0.0;
    // The grid lies in absolute beats, so the fraction is converted to a beat and back. For a note
    // at 1.5 of length 2, t = 0.3 is beat 2.1; snapped to 2.0 it becomes 0.25. The clamp is needed
    // because the nearest grid line may lie outside the note.
    if (snap && s.note != nullptr && s.note->len > 0.0)
        t = std::clamp ((r.snapBeatToGrid (s.note->start + t * s.note->len, false) - s.note->start) / s.note->len, 0.0, 1.0);
    return t;
}

bool highlightSelectHeld (const juce::ModifierKeys& m)
{
    return ShortcutRegistry::getInstance().isModifierHeld (0, m);
}

/** The point's handle end under p (10 px), over the points that have handles. */
int handleAt (const Roll& r, const NoteSpan& s, const std::vector<PitchPoint>& curve, juce::Point<float> p, bool& isIn, float radius)
{
    const float w = s.width(), h = r.getVelocityLaneBounds().getHeight();
    for (size_t i = 0; i < curve.size(); ++i)
    {
        const auto& pt = curve[i];
        if (! pt.hasHandles())
            continue;
        const auto at = curvePointPosition (r, pt, s.x0, s.x1);
        // Handle offsets are fractions of the note's width and the lane's height, with y pointing
        // up. At 200 by 100 px, an offset of (-0.1, 0.2) ends 20 px left of the point and 20 px
        // above it. The in handle is tested first and wins when both ends are within reach; isIn
        // is written only on a hit.
        if (juce::Point<float> (at.x + static_cast<float> (pt.hix) * w, at.y - static_cast<float> (pt.hiy) * h).getDistanceFrom (p) < radius)
            return isIn = true, static_cast<int> (i);
        if (juce::Point<float> (at.x + static_cast<float> (pt.hox) * w, at.y - static_cast<float> (pt.hoy) * h).getDistanceFrom (p) < radius)
            return isIn = false, static_cast<int> (i);
    }
    return -1;
}

// Returns the closest point, or -1. The starting distance of 10 px doubles as the hit radius, and
// at equal distance the lower index wins.
int nearestPoint (const Roll& r, const NoteSpan& s, const std::vector<PitchPoint>& curve, juce::Point<float> p)
{
    int best = -1;
    float bestD = 10.0f;
    for (size_t i = 0; i < curve.size(); ++i)
        if (const float d = curvePointPosition (r, curve[i], s.x0, s.x1).getDistanceFrom (p); d < bestD)
            bestD = d, best = static_cast<int> (i);
    return best;
}

// Records what is dragged; the curve itself is not touched until a move. `pending` means that the
// side, in or out, is still to be read from the direction of the drag.
void startHandleDrag (Roll& r, int noteId, int index, bool isIn, bool pending, juce::Point<float> at)
{
    r.armGestureUndo();
    r.exprHandleDragging = true;
    r.exprHandleNoteId = noteId;
    r.exprHandlePointIndex = index;
    r.exprHandleIsIn = isIn;
    r.exprHandlePending = pending;
    r.exprHandleDownPos = at;
    r.lastExprLfoRegen = r.getEnvironment().nowMs();
}

void showSegmentLfoMenu (Roll& r, int noteId, int first, int last, juce::Point<float> at)
{
    juce::PopupMenu menu;
    menu.addItem (1, "Add LFO...", vt::roll::canLaunchTransform (r, "showExpressionLfoDialog"));
    // The menu's answer may arrive after the editor is gone, so the callback holds a SafePointer
    // and plain indices instead of the reference.
    juce::Component::SafePointer<Roll> safe (&r);
    r.getEnvironment().showMenu (r, menu, at, [safe, noteId, first, last] (int id) {
        if (safe != nullptr && id == 1)
            vt::roll::launchTransform (*safe, "showExpressionLfoDialog", noteId, first, last);
    });
}

/** Right press away from points: the LFO under the pointer, else the segment's "Add LFO...". */
void rightPressOnCurve (Roll& r, const NoteSpan& s, const std::vector<PitchPoint>& curve, const PointerEvent& e)
{
    const auto x = e.position.x;
    if (s.note != nullptr && s.width() > 1.0f && x >= s.x0 && x <= s.x1)
    {
        // Unsnapped, so the segment found is the one really under the pointer and not the one at
        // the nearest grid line.
        const double t = fractionAt (r, s, x, false);
        const auto type = targetOfMode (r.exprLaneMode);
        // Both ends count as inside, and where LFOs overlap the first in the list is taken.
        for (size_t i = 0; i < s.note->ExprLFO.size(); ++i)
            if (const auto& seg = s.note->ExprLFO[i]; seg.type == type && seg.t0 <= t && t <= seg.t1)
                return r.showExprLfoMenu (s.note->id, static_cast<int> (i), e.position);
        for (size_t i = 0; i + 1 < curve.size(); ++i)
            if (curve[i].t <= t && t <= curve[i + 1].t)
                return showSegmentLfoMenu (r, s.note->id, static_cast<int> (i), static_cast<int> (i) + 1, e.position);
    }
    // Reached outside the note, or before the first or after the last point: the press then just
    // drops the selection.
    r.exprSelectedPoints.clear();
    r.exprSelectionNoteId = -1;
}

juce::String plural (const juce::String& word, int n) { return word + (n > 1 ? "s" : ""); }

// The item ids are those that onExprPointMenuResult switches on, so both must change together.
void showPointMenu (Roll& r, int noteId, double value)
{
    const int n = static_cast<int> (r.exprSelectedPoints.size());
    juce::PopupMenu menu;
    menu.addItem (1, "Delete " + juce::String (n) + " " + plural ("point", n));
    menu.addSeparator();
    // Values are shown on a 0..127 scale: 0.5 gives 63.5 and reads 64.
    if (n == 1)
        menu.addItem (2, "Copy value (" + juce::String (std::lround (value * 127.0)) + ")");
    // A negative clipboard means that no value has been copied yet.
    if (r.exprValueClipboard >= 0.0 && n > 0)
        menu.addItem (3, "Paste value (" + juce::String (std::lround (r.exprValueClipboard * 127.0)) + ") to " + juce::String (n) + " "
                             + plural ("point", n));
    if (n > 1)
    {
        menu.addSeparator();
        menu.addItem (4, "Add LFO...", vt::roll::canLaunchTransform (r, "showExpressionLfoDialog"));
    }
    if (n > 2)
        menu.addItem (5, "Simplify " + juce::String (n) + " points  (Ctrl+Q)", vt::roll::canLaunchTransform (r, "showSimplifyExpressionDialog"));
    // The mode is captured with the note id, so the choice applies to the curve the menu was
    // opened on even if the lane has been switched meanwhile.
    const int mode = r.exprLaneMode;
    juce::Component::SafePointer<Roll> safe (&r);
    r.getEnvironment().showMenu (r, menu, r.getEnvironment().mousePosition (r), [safe, noteId, mode] (int id) {
        if (safe != nullptr)
            onExprPointMenuResult (*safe, noteId, mode, id);
    });
}

// The tests run from special to plain: right button, double click, Alt or middle button, and
// finally the ordinary drag. Needs a non-null note and a valid index.
void pressPoint (Roll& r, const NoteSpan& s, const std::vector<PitchPoint>& curve, int i, const PointerEvent& e)
{
    const int id = s.note->id;
    const auto& pt = curve[static_cast<size_t> (i)];
    if (e.isRight())
    {
        // A right press on a selected point keeps the whole selection, so the menu acts on the
        // group; on another point it selects that one alone.
        if (r.exprSelectionNoteId != id || r.exprSelectedPoints.count (i) == 0)
        {
            r.exprSelectedPoints = { i };
            r.exprSelectionNoteId = id;
        }
        showPointMenu (r, id, pt.value);
        return;
    }
    // The point at index 0 cannot be deleted this way, nor can a curve fall below two points.
    if (e.clickCount > 1 && i > 0 && curve.size() > 2)
    {
        r.sketchStore->pushUndoSnapshot();
        auto c = curve;
        c.erase (c.begin() + i);
        storeCurve (r, id, r.exprLaneMode, c);
        // The selection holds indices, and those above the erased point would now name the wrong
        // points.
        r.exprSelectedPoints.clear();
        r.regenerateExprLfos (id);
        r.syncFromStore();
        return;
    }
    if (e.modifiers.isAltDown() || e.isMiddle())
    {
        // Alt on a point with handles removes them, while on a point without it pulls new ones
        // out. The middle button without Alt drags the out handle of a point that has them.
        if (pt.hasHandles() && e.modifiers.isAltDown())
        {
            r.sketchStore->pushUndoSnapshot();
            auto c = curve;
            auto& q = c[static_cast<size_t> (i)];
            q.hix = q.hiy = q.hox = q.hoy = 0.0;
            q.broken = false;
            storeCurve (r, id, r.exprLaneMode, c);
            r.regenerateExprLfos (id);
            r.syncFromStore();
            return;
        }
        startHandleDrag (r, id, i, false, ! pt.hasHandles(), e.position);
        return;
    }
    r.armGestureUndo();
    r.lastExprLfoRegen = r.getEnvironment().nowMs();
    // Only a press on a member of a selection of two or more moves the group.
    if (r.exprSelectionNoteId == id && r.exprSelectedPoints.count (i) > 0 && r.exprSelectedPoints.size() > 1)
    {
        r.exprGroupDragging = true;
        r.exprGroupNoteId = id;
        // The whole curve is recorded as it was at the press, so each move is computed from there
        // and neither rounding nor clamping adds up over the drag.
        r.exprGroupOrigin.clear();
        for (const auto& q : curve)
            r.exprGroupOrigin.emplace_back (q.t, q.value);
        r.exprGroupAnchor = { pt.t, pt.value };
        return;
    }
    r.exprPointDragging = true;
    r.exprDragNoteId = id;
    r.exprDragPointIndex = i;
}

// Inserts a point and leaves it in an ordinary point drag, so the same press can go on to place
// it. The snapshot is pushed right away because the press alone already changes the curve.
void addPoint (Roll& r, const NoteSpan& s, const std::vector<PitchPoint>& curve, const PointerEvent& e)
{
    const bool snap = snapping (r, e);
    const double t = fractionAt (r, s, e.position.x, snap);
    double v = r.laneYToValue (e.position.y);
    if (snap)
        v = snapValue (v, r.getVelocityLaneBounds().getHeight());
    r.sketchStore->pushUndoSnapshot();
    auto c = curve;
    c.emplace_back (t, v);
    // The sort is stable and the new point was appended last, so it ends up after older points at
    // the same time.
    std::stable_sort (c.begin(), c.end(), [] (const PitchPoint& a, const PitchPoint& b) { return a.t < b.t; });
    const int id = s.note->id;
    storeCurve (r, id, r.exprLaneMode, c);
    r.regenerateExprLfos (id);
    r.syncFromStore();
    // Sorting has moved the new point, so its index is searched for. The loop runs on to the last
    // match, since the new point follows any older twin.
    int index = 0;
    for (size_t k = 0; k < c.size(); ++k)
        if (std::abs (c[k].t - t) < 0.001 && std::abs (c[k].value - v) < 0.001)
            index = static_cast<int> (k);
    r.exprPointDragging = true;
    r.exprDragNoteId = id;
    r.exprDragPointIndex = index;
    r.lastExprLfoRegen = r.getEnvironment().nowMs();
}

/** Regenerates the note's LFOs when 16 ms passed since the last time in this drag. */
void regenerateDuringDrag (Roll& r, int noteId)
{
    const auto now = r.getEnvironment().nowMs();
    // An update skipped here is made up for at the end of the drag, as releaseNoteCurve
    // regenerates without this test.
    if (now - r.lastExprLfoRegen < 16)
        return;
    r.lastExprLfoRegen = now;
    r.regenerateExprLfos (noteId);
}

// The reverse of the mapping in handleAt: pixels from the point to the pointer become fractions of
// the note's width and the lane's height, y up. Both sizes are held at 1 or more to avoid dividing
// by zero.
juce::Point<double> handleVector (const Roll& r, const NoteSpan& s, const PitchPoint& pt, const PointerEvent& e)
{
    const auto at = curvePointPosition (r, pt, s.x0, s.x1);
    const double w = std::max (1.0f, s.width()), h = std::max (1.0f, r.getVelocityLaneBounds().getHeight());
    double dx = (e.position.x - at.x) / w, dy = -(e.position.y - at.y) / h;
    if (e.modifiers.isShiftDown())
    {
        // Shift turns the handle to the nearest multiple of 45 degrees and keeps its length. The
        // angle is taken in fractions, not pixels: (0.3, 0.2) has length 0.36 at about 34 degrees
        // and becomes (0.255, 0.255).
        const double len = std::hypot (dx, dy);
        const double a = std::round (std::atan2 (dy, dx) / (juce::MathConstants<double>::pi / 4.0)) * (juce::MathConstants<double>::pi / 4.0);
        dx = len * std::cos (a);
        dy = len * std::sin (a);
    }
    return { dx, dy };
}

void setHandle (PitchPoint& q, bool isIn, juce::Point<double> v)
{
    (isIn ? q.hix : q.hox) = v.x;
    (isIn ? q.hiy : q.hoy) = v.y;
    // Unless the point is broken, the opposite handle is its mirror image: an in handle of (-0.1,
    // 0.2) sets the out handle to (0.1, -0.2).
    if (! q.broken)
    {
        (isIn ? q.hox : q.hix) = -v.x;
        (isIn ? q.hoy : q.hiy) = -v.y;
    }
}
} // namespace

// The pointer leads into the note itself and is valid no longer than the note's curve. It is null
// outside modes 1..3; the press and drag functions dereference it untested, so they need one of
// those modes.
const std::vector<PitchPoint>* curveOf (const NoteData& n, int mode) noexcept
{
    switch (mode)
    {
        case 1: return &n.PressP;
        case 2: return &n.SlideP;
        case 3: return &n.PanP;
        default: return nullptr;
    }
}

// Hit tests and painting both take positions from here, so a point is grabbed exactly where it is
// drawn.
juce::Point<float> curvePointPosition (const Roll& r, const PitchPoint& p, float x0, float x1)
{
    return { x0 + (x1 - x0) * static_cast<float> (p.t), r.laneValueToY (p.value) };
}

void storeCurve (Roll& r, int noteId, int mode, const std::vector<PitchPoint>& c)
{
    switch (mode)
    {
        case 1: r.sketchStore->setPressureCurve (noteId, c); break;
        case 2: r.sketchStore->setSlideCurve (noteId, c); break;
        case 3: r.sketchStore->setPanCurve (noteId, c); break;
        default: break;
    }
}

// Handles come before points, so a handle end lying close to a point can still be grabbed. It
// returns true even when nothing was hit.
bool pressNoteCurve (Roll& r, const PointerEvent& e)
{
    const auto s = activeSpan (r, r.activeNoteId);
    // Gives the reference something to bind to when there is no active note; a right press then
    // still reaches the code that clears the selection.
    static const std::vector<PitchPoint> none;
    const auto& curve = s.note != nullptr ? *curveOf (*s.note, r.exprLaneMode) : none;
    // Right presses skip the handles, so the point menu opens even where a handle end overlaps the
    // point.
    if (s.note != nullptr && (e.isLeft() || e.isMiddle()))
    {
        bool isIn = false;
        if (const int h = handleAt (r, s, curve, e.position, isIn, 10.0f); h >= 0)
        {
            startHandleDrag (r, s.note->id, h, isIn, false, e.position);
            return true;
        }
    }
    const int hit = s.note != nullptr ? nearestPoint (r, s, curve, e.position) : -1;
    if (hit >= 0)
    {
        pressPoint (r, s, curve, hit, e);
        return true;
    }
    if (e.isRight())
        rightPressOnCurve (r, s, curve, e);
    else if (e.isLeft() && highlightSelectHeld (e.modifiers))
    {
        if (! e.modifiers.isShiftDown())
            r.exprSelectedPoints.clear();
        r.exprMarqueeActive = true;
        r.exprMarqueeStart = r.exprMarqueeEnd = e.position;
    }
    else if (e.isLeft() && s.note != nullptr && s.width() > 1.0f && e.position.x >= s.x0 && e.position.x <= s.x1)
        addPoint (r, s, curve, e);
    return true;
}

bool dragNoteCurve (Roll& r, const PointerEvent& e)
{
    if (r.exprMarqueeActive)
    {
        r.exprMarqueeEnd = e.position;
        const auto box = juce::Rectangle<float> (r.exprMarqueeStart, r.exprMarqueeEnd);
        const auto s = activeSpan (r, r.activeNoteId);
        // Rebuilt on every move, so points drop out again when the box shrinks.
        r.exprSelectedPoints.clear();
        if (s.note != nullptr)
        {
            const auto& c = *curveOf (*s.note, r.exprLaneMode);
            // The small expansion lets a box without width or height still catch a point, because
            // Rectangle::contains leaves out the right and bottom edges.
            for (size_t i = 0; i < c.size(); ++i)
                if (box.expanded (0.01f).contains (curvePointPosition (r, c[i], s.x0, s.x1)))
                    r.exprSelectedPoints.insert (static_cast<int> (i));
            r.exprSelectionNoteId = s.note->id;
        }
        r.repaint();
        return true;
    }
    const int noteId = r.exprPointDragging ? r.exprDragNoteId
                       : r.exprGroupDragging ? r.exprGroupNoteId
                       : r.exprHandleDragging ? r.exprHandleNoteId : -1;
    if (noteId < 0)
        return false;
    const auto s = activeSpan (r, noteId);
    // The note vanished during the drag: the move is consumed but nothing is stored.
    if (s.note == nullptr)
        return true;
    auto c = *curveOf (*s.note, r.exprLaneMode);
    const auto area = r.getVelocityLaneBounds();

    if (r.exprPointDragging)
    {
        const int i = r.exprDragPointIndex;
        if (i < 0 || i >= static_cast<int> (c.size()))
            return true;
        const bool snap = snapping (r, e);
        double v = r.laneYToValue (std::clamp (e.position.y, area.getY(), area.getBottom()));
        if (snap)
            v = snapValue (v, area.getHeight());
        // The limit comes after snapping and overrides it: with the next point at 0.5, a time
        // snapped to 0.5 becomes 0.499.
        const double t = timeBetweenNeighbours (c, i, fractionAt (r, s, e.position.x, snap), 0.0, 1.0);
        c[static_cast<size_t> (i)].t = t;
        c[static_cast<size_t> (i)].value = v;
        r.lastExprValues[static_cast<size_t> (std::clamp (r.exprLaneMode - 1, 0, 2))] = v;
    }
    else if (r.exprGroupDragging)
    {
        // The recorded origin is matched to the curve by index, so a curve whose size has changed
        // since the press cannot be moved.
        if (r.exprGroupOrigin.size() != c.size())
            return true;
        const double t = fractionAt (r, s, e.position.x, false);
        const double v = r.laneYToValue (e.position.y);
        std::vector<double> origin;
        for (const auto& o : r.exprGroupOrigin)
            origin.push_back (o.first);
        // One shift serves the whole group. With a selected point at 0.4 and an unselected one at
        // 0.6, a wanted 0.3 is cut to 0.199.
        const double dt = limitGroupShift (origin, r.exprSelectedPoints, t - r.exprGroupAnchor.first, 0.0, 1.0);
        const double dv = v - r.exprGroupAnchor.second;
        for (size_t k = 0; k < c.size(); ++k)
        {
            c[k].t = r.exprGroupOrigin[k].first;
            c[k].value = r.exprGroupOrigin[k].second;
            if (r.exprSelectedPoints.count (static_cast<int> (k)) > 0)
            {
                c[k].t = std::clamp (c[k].t + dt, 0.0, 1.0);
                // Values are clamped one by one, so the group flattens against 0 or 1. Its shape
                // returns when the pointer moves back, since every move starts from the origin.
                c[k].value = std::clamp (c[k].value + dv, 0.0, 1.0);
            }
        }
    }
    else
    {
        const int i = r.exprHandlePointIndex;
        if (i < 0 || i >= static_cast<int> (c.size()))
            return true;
        if (r.exprHandlePending)
        {
            // Closer than 8 px the direction is too uncertain to pick a side, and nothing is
            // stored.
            if (e.position.getDistanceFrom (r.exprHandleDownPos) < 8.0f)
                return true;
            // The pending flag stays set until release, so the side is chosen anew on each move:
            // left of the press is the in handle.
            r.exprHandleIsIn = e.position.x < r.exprHandleDownPos.x;
        }
        const auto vec = handleVector (r, s, c[static_cast<size_t> (i)], e);
        setHandle (c[static_cast<size_t> (i)], r.exprHandleIsIn, vec);
        // When the point belongs to a selected group, every member gets the same vector, not a
        // change relative to its own handle.
        if (r.exprSelectionNoteId == noteId && r.exprSelectedPoints.count (i) > 0 && r.exprSelectedPoints.size() > 1)
            for (const int k : r.exprSelectedPoints)
                if (k != i && k >= 0 && k < static_cast<int> (c.size()))
                    setHandle (c[static_cast<size_t> (k)], r.exprHandleIsIn, vec);
    }
    // Must precede the store, so that the undo state is settled before the curve changes.
    r.commitGestureUndo();
    storeCurve (r, noteId, r.exprLaneMode, c);
    regenerateDuringDrag (r, noteId);
    r.syncFromStore();
    r.repaint();
    return true;
}

bool releaseNoteCurve (Roll& r)
{
    if (r.exprMarqueeActive)
    {
        r.exprMarqueeActive = false;
        return true;
    }
    // The id has to be read before the flags below are cleared, because they decide which field
    // holds it.
    const int noteId = r.exprPointDragging ? r.exprDragNoteId
                       : r.exprGroupDragging ? r.exprGroupNoteId
                       : r.exprHandleDragging ? r.exprHandleNoteId : -1;
    if (! r.exprPointDragging && ! r.exprGroupDragging && ! r.exprHandleDragging)
        return false;
    r.exprPointDragging = r.exprGroupDragging = r.exprHandleDragging = r.exprHandlePending = false;
    r.exprGroupOrigin.clear();
    r.exprDragNoteId = r.exprDragPointIndex = r.exprHandleNoteId = r.exprHandlePointIndex = -1;
    if (noteId >= 0)
    {
        // Brings the LFOs up to the final curve, whose last moves may have fallen within the 16 ms
        // limit.
        r.regenerateExprLfos (noteId);
        r.syncFromStore();
    }
    return true;
}

void onExprPointMenuResult (Roll& r, int noteId, int mode, int itemId)
{
    const auto* n = r.findRollNote (noteId);
    // The menu may have stayed open while the note was removed or the selection went to another
    // note, so everything is checked again.
    if (n == nullptr || curveOf (*n, mode) == nullptr || r.exprSelectionNoteId != noteId)
        return;
    auto c = *curveOf (*n, mode);
    const auto& sel = r.exprSelectedPoints;
    switch (itemId)
    {
        case 1:
        {
            if (c.size() <= 2)
                return;
            r.sketchStore->pushUndoSnapshot();
            // Erasing from the highest index down keeps the remaining indices valid. It stops at
            // two points: with all of four selected, 3 and 2 go while 0 and 1 stay.
            for (auto it = sel.rbegin(); it != sel.rend() && c.size() > 2; ++it)
                if (*it >= 0 && *it < static_cast<int> (c.size()))
                    c.erase (c.begin() + *it);
            storeCurve (r, noteId, mode, c);
            r.exprSelectedPoints.clear();
            break;
        }
        case 2:
            // The set is ordered, so this is the selected point with the lowest index.
            if (! sel.empty() && *sel.begin() < static_cast<int> (c.size()))
                r.exprValueClipboard = c[static_cast<size_t> (*sel.begin())].value;
            return;
        case 3:
            if (r.exprValueClipboard < 0.0 || sel.empty())
                return;
            r.sketchStore->pushUndoSnapshot();
            for (const int i : sel)
                if (i >= 0 && i < static_cast<int> (c.size()))
                    c[static_cast<size_t> (i)].value = r.exprValueClipboard;
            storeCurve (r, noteId, mode, c);
            break;
        case 4:
            // Only the lowest and highest selected indices are handed on, so gaps in the selection
            // are not passed along.
            if (! sel.empty())
                vt::roll::launchTransform (r, "showExpressionLfoDialog", noteId, *sel.begin(), *sel.rbegin());
            return;
        case 5: vt::roll::launchTransform (r, "showSimplifyExpressionDialog", noteId, mode); return;
        default: return;
    }
    // Reached only after deleting or pasting; the other choices return earlier because they leave
    // the curve as it is.
    r.regenerateExprLfos (noteId);
    r.syncFromStore();
    r.repaint();
}
} // namespace vt::roll::expr
