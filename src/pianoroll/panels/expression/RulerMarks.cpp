/*
 * Carries a ruler gesture through three calls: pressRuler sets a dragging flag, dragRulerMarks
 * moves the mark whose flag is set, and releaseRulerMarks clears the flag and turns a range into a
 * selection. Beat marks and note marks live in separate fields, and after the press the flags, not
 * the lane mode, decide which of them change. All three return true when they handled the event.
 */
#include "pianoroll/PianoRollEditor.h"

#include "pianoroll/panels/expression/ExpressionPanel.h"

#include <algorithm>
#include <cmath>

// The ruler strip over the value area: a left press places the paste cursor, a right drag
// marks a time range whose points become the selection at release. On a CC lane in beats,
// on a note curve in fractions of the active note. Alt places marks unsnapped.

namespace vt::roll::expr
{
namespace
{
using Roll = PianoRollEditor;

double ccBeatAt (const Roll& r, float x, bool alt)
{
    double b = r.xToBeat (x);
    if (! alt)
        b = r.snapBeatToGrid (b, false);
    // Clamped after snapping, so neither the raw nor the snapped beat lands before 0.
    return std::max (0.0, b);
}

/** The fraction of the note at x, snapped through the grid unless Alt; nothing when the note is gone. */
std::optional<double> noteFractionAt (const Roll& r, int noteId, float x, bool alt)
{
    const auto* n = r.findRollNote (noteId);
    if (n == nullptr)
        return std::nullopt;
    const float x0 = r.beatToX (n->start), w = r.beatToX (n->start + n->len) - x0;
    // A note with no width on screen would divide by zero, so it yields 0.
    double t = w > 0.0f ? std::clamp (static_cast<double> ((x - x0) / w), 0.0, 1.0) : 0.0;
    // Snapping works in beats, then goes back to a fraction: start 2, length 4 and t = 0.3 give
    // beat 3.2; if the grid returns 3, t becomes 0.25. The second clamp is for grid lines outside
    // the note.
    if (! alt && n->len > 0.0)
        t = std::clamp ((r.snapBeatToGrid (n->start + t * n->len, false) - n->start) / n->len, 0.0, 1.0);
    return t;
}
} // namespace

bool pressRuler (Roll& r, const PointerEvent& e)
{
    const bool alt = e.modifiers.isAltDown();
    if (r.exprLaneMode == 4)
    {
        const double b = ccBeatAt (r, e.position.x, alt);
        if (e.isRight())
        {
            r.ccRangeShown = r.ccRangeDragging = true;
            // Both ends start equal, so a right click without a drag is an empty range, which the
            // release discards.
            r.ccRangeStart = r.ccRangeEnd = b;
        }
        else
        {
            r.ccCursorShown = r.ccCursorDragging = true;
            r.ccCursorBeat = b;
            r.ccRangeShown = false;
        }
        return true;
    }
    const auto t = noteFractionAt (r, r.activeNoteId, e.position.x, alt);
    if (! t)
        return false; // no active note: the strip acts as the value area
    if (e.isRight())
    {
        r.exprRangeShown = r.exprRangeDragging = true;
        r.exprRangeStart = r.exprRangeEnd = *t;
        // The note is remembered, so the drag keeps measuring against it even if the active note
        // changes.
        r.exprRangeNoteId = r.activeNoteId;
    }
    else
    {
        r.exprCursorShown = r.exprCursorDragging = true;
        r.exprCursorTime = *t;
        r.exprCursorNoteId = r.activeNoteId;
        r.exprRangeShown = false;
    }
    return true;
}

bool dragRulerMarks (Roll& r, const PointerEvent& e)
{
    const bool alt = e.modifiers.isAltDown();
    if (r.ccRangeDragging || r.ccCursorDragging)
    {
        (r.ccRangeDragging ? r.ccRangeEnd : r.ccCursorBeat) = ccBeatAt (r, e.position.x, alt);
    }
    else if (r.exprRangeDragging || r.exprCursorDragging)
    {
        const int id = r.exprRangeDragging ? r.exprRangeNoteId : r.exprCursorNoteId;
        // If the note has gone, the mark stays where it was, but the event still counts as
        // handled.
        if (const auto t = noteFractionAt (r, id, e.position.x, alt))
            (r.exprRangeDragging ? r.exprRangeEnd : r.exprCursorTime) = *t;
    }
    else
        return false;
    r.repaint();
    return true;
}

bool releaseRulerMarks (Roll& r)
{
    if (r.ccCursorDragging || r.exprCursorDragging)
    {
        r.ccCursorDragging = r.exprCursorDragging = false;
        return true;
    }
    if (r.ccRangeDragging)
    {
        r.ccRangeDragging = false;
        // A drag to the left leaves the end before the start, so the two are put in order first.
        const double a = std::min (r.ccRangeStart, r.ccRangeEnd), b = std::max (r.ccRangeStart, r.ccRangeEnd);
        // Shorter than 0.01 beat counts as a click: the range is hidden and the existing selection
        // is kept.
        if (b - a < 0.01)
        {
            r.ccRangeShown = false;
            return true;
        }
        r.ccSelectedPoints.clear();
        r.ccSelectionLaneId = r.activeCcLaneId;
        // Points on either edge are included. The selection holds indexes into the lane's points,
        // and without a lane it stays empty.
        if (const auto* lane = shownLane (r))
            for (size_t i = 0; i < lane->CCP.size(); ++i)
                if (lane->CCP[i].t >= a && lane->CCP[i].t <= b)
                    r.ccSelectedPoints.insert (static_cast<int> (i));
        return true;
    }
    if (r.exprRangeDragging)
    {
        r.exprRangeDragging = false;
        const double a = std::min (r.exprRangeStart, r.exprRangeEnd), b = std::max (r.exprRangeStart, r.exprRangeEnd);
        // This limit is a fraction of the note: 0.005 of a 4-beat note is 0.02 beat.
        if (b - a < 0.005)
        {
            r.exprRangeShown = false;
            return true;
        }
        r.exprSelectedPoints.clear();
        r.exprSelectionNoteId = r.exprRangeNoteId;
        if (const auto* n = r.findRollNote (r.exprRangeNoteId))
            if (const auto* c = curveOf (*n, r.exprLaneMode))
                for (size_t i = 0; i < c->size(); ++i)
                    if ((*c)[i].t >= a && (*c)[i].t <= b)
                        r.exprSelectedPoints.insert (static_cast<int> (i));
        return true;
    }
    return false;
}
} // namespace vt::roll::expr
