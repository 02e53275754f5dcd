/*
 * Carries a right press on the note grid through to its menu or deletion. The press picks its
 * target and records it in armed or pending fields of the editor. A drag drops part of that
 * record, and the release or the hold check acts on what is left and clears it. A true result
 * means the event is used up, while false from the press leaves it to the erase sweep. The hold
 * check has to run while the button is still down for a menu to open before the release.
 */
#include "pianoroll/PianoRollEditor.h"

#include "core/model/SketchStore.h"
#include "pianoroll/tools/CurveGestureSupport.h"
#include "pianoroll/view/SelectionBounds.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

// The right button on the note grid: menus for several selected notes and ghost notes open
// at once; on one note or point the menu opens at the release ("Context Menu") or a quick
// click deletes while a 250 ms hold opens the menu ("Quick Delete").

namespace
{
using Roll = PianoRollEditor;
namespace curves = vt::roll::curves;

// Compares in screen coordinates and widens fractional pitches to whole rows: bounds of 60.3 to
// 62.6 reach from the top of row 63 to the bottom of row 60, which is why a row height is added to
// the lower edge.
bool insideSelectionBox (const Roll& roll, float x, float y)
{
    const auto b = vt::roll::selectedNotesBounds (roll.notes, roll.selectedNoteIds);
    if (! b)
        return false;
    return roll.beatToX (b->minBeat) <= x && x <= roll.beatToX (b->maxBeat)
           && roll.pitchToY (static_cast<int> (std::ceil (b->maxPitch))) <= y
           && y <= roll.pitchToY (static_cast<int> (std::floor (b->minPitch))) + roll.getRowHeight();
}

// The sync comes before the checks, so the index picked at the press is tested against the curve
// as the store holds it now.
void deleteQuickPoint (Roll& roll, int id, int index)
{
    roll.sketchStore->pushUndoSnapshot();
    roll.syncFromStore();
    const auto* n = roll.findRollNote (id);
    if (n == nullptr || index < 0 || index >= static_cast<int> (n->PP.size()))
        return;
    // Removing the last point also shortens the note to the new last point: a length of 2 beats
    // with that point at t 0.75 gives 1.5 beats, and 1/64 beat is the floor. This has to be worked
    // out before the removal changes the count.
    const bool wasLast = index == static_cast<int> (n->PP.size()) - 1;
    roll.sketchStore->removePitchPoint (id, index);
    if (wasLast)
        if (const auto after = roll.sketchStore->findNote (id); after && ! after->PP.empty())
            roll.sketchStore->resizeNote (id, std::max (1.0 / 64.0, after->len * after->PP.back().t));
    roll.selectedPoints.erase ({ id, index });
    roll.regeneratePitchLfos (id);
    roll.syncFromStore();
    roll.repaint();
}

// Expects noteMenuNoteId to name the target. Clearing the pending state at the end keeps a later
// release from opening the menu again.
void openNoteMenu (Roll& roll)
{
    // The single-note menu reads the note it was opened for from contextMenuNoteId.
    roll.contextMenuNoteId = roll.noteMenuNoteId;
    roll.rightPressOpenedMenu = true;
    roll.showNoteContextMenu();
    roll.noteMenuPending = false;
    roll.noteMenuNoteId = -1;
}
} // namespace

bool PianoRollEditor::rightPressInGrid (const PointerEvent& e)
{
    const float x = e.position.x, y = e.position.y;
    rightPressX = x;
    rightPressY = y;
    if (brushStrokeActive || currentTool == Tool::stamp)
        return false; // the Stamp tool's right button erases
    int n = noteIdAt (x, y, false, false);
    // A press that misses the note bodies still counts for a note when it lands on a segment of
    // its curve.
    if (n < 0)
        n = lfoSegmentAt (x, y).first;
    // Ghosts are looked up only after ordinary notes and segments have missed, so an ordinary note
    // wins where both overlap.
    if (n < 0)
        if (const int g = noteIdAt (x, y, false, true); g >= 0)
            if (const auto* ghost = findRollNote (g); ghost != nullptr && ghost->ghosted)
            {
                showGhostNoteMenu (g);
                return true;
            }
    if (selectedNoteIds.size() >= 2)
    {
        if (n >= 0 && selectedNoteIds.count (n) > 0)
        {
            showMultiNoteMenu (n);
            return true;
        }
        if (insideSelectionBox (*this, x, y))
        {
            // Between the selected notes there is no pressed note to pass on, so the first id of
            // the set stands in.
            showMultiNoteMenu (*selectedNoteIds.begin());
            return true;
        }
    }
    if (currentTool == Tool::cut)
    {
        // With the Cut tool the press only deselects, and returning true keeps the erase sweep
        // from starting.
        activeNoteId = -1;
        selectedNoteIds.clear();
        selectedPoints.clear();
        return true;
    }
    const bool quick = environment->globalOptions().rightClickMode == 1;
    const auto now = environment->nowMs();
    // Points are tested before the note found above, so a press that hits both works on the point.
    if (const auto p = pitchPointAt (x, y); p.first >= 0)
    {
        // A press on a point that is already selected keeps the other selected points.
        if (! isPitchPointSelected (p.first, p.second))
            selectedPoints = { p };
        activeNoteId = p.first;
        if (quick)
            std::tie (pointQuickPressArmed, pointQuickPressNoteId, pointQuickPressIndex, pointQuickPressX, pointQuickPressY,
                      pointQuickPressTime) = std::tuple { true, p.first, p.second, x, y, now };
        else
            std::tie (pointMenuPending, pointMenuNoteId, pointMenuIndex, pointMenuX, pointMenuY) = std::tuple { true, p.first, p.second, x, y };
        return true;
    }
    if (n >= 0)
    {
        if (! isNoteSelected (n))
        {
            selectedNoteIds = { n };
            activeNoteId = n;
        }
        if (quick)
            std::tie (noteQuickPressArmed, noteQuickPressId, noteQuickPressX, noteQuickPressY, noteQuickPressTime) =
                std::tuple { true, n, x, y, now };
        else
            std::tie (noteMenuPending, noteMenuNoteId, noteMenuX) = std::tuple { true, n, x };
        return true;
    }
    activeNoteId = -1;
    selectedNoteIds.clear();
    selectedPoints.clear();
    noteMenuPending = false;
    noteMenuNoteId = -1;
    return false; // empty grid: the erase sweep takes the press
}

bool PianoRollEditor::rightDragInGrid (const PointerEvent& e)
{
    // Both positions are cut to whole pixels before subtracting, and the larger axis decides: from
    // 10.2 to 14.9 counts as 4 and is still a click, from 10.9 to 15.0 counts as 5 and is a drag.
    const auto dx = std::abs (static_cast<int> (e.position.x) - static_cast<int> (rightPressX));
    const auto dy = std::abs (static_cast<int> (e.position.y) - static_cast<int> (rightPressY));
    if (std::max (dx, dy) > 4)
    {
        noteMenuPending = pointMenuPending = pointQuickPressArmed = false;
        noteMenuNoteId = pointMenuNoteId = pointMenuIndex = pointQuickPressNoteId = pointQuickPressIndex = -1;
    }
    return false;
}

bool PianoRollEditor::rightReleaseInGrid (const PointerEvent&)
{
    const auto now = environment->nowMs();
    if (noteQuickPressArmed && noteQuickPressId >= 0)
    {
        noteQuickPressArmed = false;
        const int id = std::exchange (noteQuickPressId, -1);
        // A release before the hold time deletes; at or past it the press becomes a pending menu,
        // which opens further down in this same call.
        if (now - noteQuickPressTime < curves::holdMs)
        {
            // The undo step is pushed only if the note still exists, so a note already gone leaves
            // no empty step.
            if (sketchStore->findNote (id))
            {
                sketchStore->pushUndoSnapshot();
                sketchStore->removeNote (id);
            }
            if (activeNoteId == id)
                activeNoteId = -1;
            selectedNoteIds.erase (id);
            syncFromStore();
            repaint();
            return true;
        }
        noteMenuPending = true;
        noteMenuNoteId = id;
        noteMenuX = noteQuickPressX;
    }
    else if (pointQuickPressArmed && pointQuickPressNoteId >= 0)
    {
        pointQuickPressArmed = false;
        const int id = std::exchange (pointQuickPressNoteId, -1), index = std::exchange (pointQuickPressIndex, -1);
        if (now - pointQuickPressTime < curves::holdMs)
        {
            deleteQuickPoint (*this, id, index);
            return true;
        }
        std::tie (pointMenuPending, pointMenuNoteId, pointMenuIndex, pointMenuX, pointMenuY) =
            std::tuple { true, id, index, pointQuickPressX, pointQuickPressY };
    }
    if (pointMenuPending && pointMenuNoteId >= 0)
    {
        pointMenuPending = false;
        showPitchPointMenu (std::exchange (pointMenuNoteId, -1), std::exchange (pointMenuIndex, -1), pointMenuX, pointMenuY);
        return true;
    }
    if (noteMenuPending && noteMenuNoteId >= 0)
    {
        openNoteMenu (*this);
        return true;
    }
    return false;
}

// Opens the menu as soon as the hold time is reached: with 250 ms, a press at 1000 opens it from
// 1250 on. The quick press is disarmed first, so the release that follows does not delete.
void PianoRollEditor::checkLongPressMenus()
{
    const auto now = environment->nowMs();
    if (noteQuickPressArmed && noteQuickPressId >= 0 && now - noteQuickPressTime >= curves::holdMs)
    {
        noteMenuNoteId = noteQuickPressId;
        noteMenuX = noteQuickPressX;
        noteQuickPressArmed = false;
        noteQuickPressId = -1;
        noteMenuPending = true;
        openNoteMenu (*this);
    }
    if (pointQuickPressArmed && pointQuickPressNoteId >= 0 && now - pointQuickPressTime >= curves::holdMs)
    {
        pointQuickPressArmed = false;
        showPitchPointMenu (std::exchange (pointQuickPressNoteId, -1), std::exchange (pointQuickPressIndex, -1), pointQuickPressX,
                            pointQuickPressY);
    }
}
