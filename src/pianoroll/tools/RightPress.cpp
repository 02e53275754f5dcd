/*
 * Turns a right-button gesture into a menu request, a deletion or an erase sweep. The press picks
 * its target by a fixed priority and either acts at once or leaves pending or armed state behind,
 * which the drag and release handlers read later. An armed press is settled by whichever comes
 * first, the release or the polled checkLongPressMenus, and whoever settles it disarms it so the
 * other finds nothing to do. Edits go through sketchStore and are then synced back into the roll.
 */
#include "pianoroll/PianoRollEditor.h"

#include "model/SketchStore.h"
#include "pianoroll/view/SelectionBounds.h"

#include <algorithm>
#include <cmath>

// The right button on the grid. Several selected notes under or around the pointer open the
// multi-note menu at once; a single note or pitch point either waits for the release to open
// its menu ("Context Menu") or, in "Quick Delete", is deleted by a short click and opens its
// menu when held 250 ms; a lone ghost note offers its own small menu; empty grid starts the
// erase sweep (EraseSweep.cpp).

namespace
{
// The release and the hold check share this limit: a press of 249 ms is still a click, one of 250
// ms is a hold.
constexpr std::int64_t quickPressMs = 250;

bool movedMoreThan4 (float x0, float y0, juce::Point<float> p) noexcept
{
    const float dx = p.x - x0, dy = p.y - y0;
    // Flooring comes before the comparison, so the pointer must travel a full 5 pixels: 4.9
    // becomes 4 and does not count.
    return std::floor (std::sqrt (dx * dx + dy * dy)) > 4.0f;
}
} // namespace

// Only records the request; the caller opens the menu itself right after.
void PianoRollEditor::requestMenu (RollMenuKind kind)
{
    lastMenuRequest = kind;
    ++menuRequestCount;
}

// Gives the note the multi-note menu should open for, or -1 when that menu does not apply. A
// selected note under the pointer is preferred; otherwise the point must lie in the box around the
// whole selection, so even an unselected note or empty grid inside that box leads to the
// selection's menu.
int PianoRollEditor::multiNoteMenuTargetAt (float x, float y, int noteUnderPointer) const
{
    if (selectedNoteIds.size() < 2)
        return -1;
    if (noteUnderPointer >= 0 && selectedNoteIds.count (noteUnderPointer) != 0)
        return noteUnderPointer;
    const auto box = vt::roll::selectedNotesBounds (notes, selectedNoteIds);
    if (! box)
        return -1;
    // Higher pitches have smaller y, so the top edge comes from the highest pitch and the bottom
    // edge needs one more row height. Rounding outwards covers whole rows: bounds of 60.3 to 64.2
    // are tested as rows 60 to 65.
    const bool inside = beatToX (box->minBeat) <= x && x <= beatToX (box->maxBeat)
                        && pitchToY (static_cast<int> (std::ceil (box->maxPitch))) <= y
                        && y <= pitchToY (static_cast<int> (std::floor (box->minPitch))) + getRowHeight();
    // The set is ordered, so this is the lowest selected id.
    return inside ? *selectedNoteIds.begin() : -1;
}

void PianoRollEditor::rightPress (const PointerEvent& e)
{
    const float x = e.position.x, y = e.position.y;
    // rightDrag measures the pointer's travel from here.
    rightPressX = x;
    rightPressY = y;
    if (brushStrokeActive)
        return;
    if (currentTool == Tool::stamp)
    {
        // Right presses on the Stamp panel never get here: the panel takes them first.
        const int n = noteIdAt (x, y, false, false);
        // With this tool a press deletes the note at once and goes straight into the sweep; no
        // menu is considered.
        if (n >= 0)
            eraseNote (n);
        startEraseSweep (n >= 0);
        return;
    }

    if (offerJoinPoints (x, y))
        return;
    int n = noteIdAt (x, y, false, false);
    if (n < 0)
        n = lfoEdgeAt (x, y).first; // a modulated curve drawn away from its note
    // Ghost notes are looked up only when no ordinary note or modulated curve was hit, so they
    // never hide one.
    if (n < 0)
        if (const int g = noteIdAt (x, y, false, true); g >= 0)
            if (const auto* ghost = findRollNote (g); ghost != nullptr && ghost->ghosted)
            {
                requestMenu (RollMenuKind::ghostNote);
                showGhostNoteMenu (g);
                return;
            }

    // This must come before rightPressOnNoteOrPoint, which would replace the selection with the
    // single item pressed.
    if (const int target = multiNoteMenuTargetAt (x, y, n); target >= 0)
    {
        requestMenu (RollMenuKind::multiNote);
        showMultiNoteMenu (target);
        return;
    }

    // With the cut tool a right press outside the cases above just clears the selection, even over
    // a note; neither a note menu nor a sweep starts.
    if (currentTool == Tool::cut)
    {
        activeNoteId = -1;
        selectedNoteIds.clear();
        selectedPoints.clear();
        return;
    }
    rightPressOnNoteOrPoint (e, n);
}

// Handles a press on a single item, where n is the note already found or -1. A pitch point is
// tested first and so wins over the note it belongs to. Nothing is deleted and no menu opens here:
// the press is only armed or marked pending.
void PianoRollEditor::rightPressOnNoteOrPoint (const PointerEvent& e, int n)
{
    const float x = e.position.x, y = e.position.y;
    const bool quickDelete = environment->globalOptions().rightClickMode == 1;
    if (const auto [pointNote, index] = pitchPointAt (x, y); pointNote >= 0)
    {
        // Pressing a point that is already selected keeps the other selected points.
        if (! isPitchPointSelected (pointNote, index))
            selectedPoints = { { pointNote, index } };
        activeNoteId = pointNote;
        if (quickDelete)
        {
            pointQuickPressArmed = true;
            pointQuickPressNoteId = pointNote;
            pointQuickPressIndex = index;
            pointQuickPressX = x;
            pointQuickPressY = y;
            pointQuickPressTime = environment->nowMs();
        }
        else
        {
            pointMenuPending = true;
            pointMenuNoteId = pointNote;
            pointMenuIndex = index;
            pointMenuX = x;
            pointMenuY = y;
        }
        return;
    }
    if (n >= 0)
    {
        if (! isNoteSelected (n))
        {
            selectedNoteIds = { n };
            activeNoteId = n;
        }
        if (quickDelete)
        {
            noteQuickPressArmed = true;
            noteQuickPressId = n;
            noteQuickPressX = x;
            noteQuickPressY = y;
            noteQuickPressTime = environment->nowMs();
        }
        else
        {
            noteMenuPending = true;
            noteMenuNoteId = n;
            noteMenuX = x;
        }
        return;
    }
    activeNoteId = -1;
    selectedNoteIds.clear();
    selectedPoints.clear();
    // Drops any note menu still pending, so the release that ends this sweep cannot open it.
    noteMenuPending = false;
    noteMenuNoteId = -1;
    startEraseSweep (false);
}

// Returns true only while a sweep is running, which is when the drag has been used up here.
bool PianoRollEditor::rightDrag (const PointerEvent& e)
{
    if (movedMoreThan4 (rightPressX, rightPressY, e.position))
    {
        // A right drag that began on a note or point opens no menu.
        noteMenuPending = pointMenuPending = pointQuickPressArmed = false;
        noteMenuNoteId = pointMenuNoteId = pointMenuIndex = -1;
        pointQuickPressNoteId = pointQuickPressIndex = -1;
    }
    if (! eraseMode)
        return false;
    if (! e.isRight())
    {
        endEraseSweep(); // its release never arrived: a left drag must not erase
        return false;
    }
    eraseSweepTo (e.position);
    return true;
}

// Settles the gesture. A quick press released early deletes its target; one held long enough is
// turned into a pending menu and falls through to the same code that serves the "Context Menu"
// mode.
bool PianoRollEditor::rightRelease (const PointerEvent& e)
{
    // Release events carry the button that went up.
    if (! e.isRight())
        return endEraseSweep();
    const auto now = environment->nowMs();
    if (noteQuickPressArmed && noteQuickPressId >= 0)
    {
        // The id is copied before the state is cleared, because both outcomes below still need it.
        const int id = noteQuickPressId;
        noteQuickPressArmed = false;
        noteQuickPressId = -1;
        // For example, a release after 120 ms erases the note, while one after 300 ms goes on to
        // the menu.
        if (now - noteQuickPressTime < quickPressMs)
        {
            // The note may have gone between press and release; the click still counts as handled.
            if (findRollNote (id) != nullptr)
                eraseNote (id);
            return true;
        }
        noteMenuPending = true;
        noteMenuNoteId = id;
        noteMenuX = noteQuickPressX;
    }
    else if (pointQuickPressArmed && pointQuickPressNoteId >= 0)
    {
        const int id = pointQuickPressNoteId, index = pointQuickPressIndex;
        pointQuickPressArmed = false;
        pointQuickPressNoteId = pointQuickPressIndex = -1;
        if (now - pointQuickPressTime < quickPressMs)
        {
            erasePitchPoint (id, index);
            return true;
        }
        pointMenuPending = true;
        pointMenuNoteId = id;
        pointMenuIndex = index;
        pointMenuX = pointQuickPressX;
        pointMenuY = pointQuickPressY;
    }

    if (pointMenuPending && pointMenuNoteId >= 0)
    {
        pointMenuPending = false;
        const int id = pointMenuNoteId, index = pointMenuIndex;
        pointMenuNoteId = pointMenuIndex = -1;
        requestMenu (RollMenuKind::pitchPoint);
        showPitchPointMenu (id, index, pointMenuX, pointMenuY);
        return true;
    }
    if (noteMenuPending && noteMenuNoteId >= 0)
    {
        openSingleNoteMenu();
        return true;
    }
    return endEraseSweep();
}

// Expects noteMenuNoteId to be set already; both callers make sure of that.
void PianoRollEditor::openSingleNoteMenu()
{
    // The menu takes the pending state, so a release after a hold opens nothing more.
    noteMenuPending = false;
    contextMenuNoteId = noteMenuNoteId;
    rightPressOpenedMenu = true;
    requestMenu (RollMenuKind::singleNote);
    showNoteContextMenu();
}

// Removes one point and repairs what depended on it. Point times are fractions of the note's
// length, so when the last point goes, the new end is the length times the time of the point now
// last: 4 beats with that point at 0.75 gives 3 beats, and never less than 1/64.
void PianoRollEditor::erasePitchPoint (int noteId, int index)
{
    const auto before = sketchStore->findNote (noteId);
    if (! before || index < 0 || index >= static_cast<int> (before->PP.size()))
        return;
    // Has to be worked out before the removal changes the number of points.
    const bool wasLast = index == static_cast<int> (before->PP.size()) - 1;
    sketchStore->pushUndoSnapshot();
    sketchStore->removePitchPoint (noteId, index);
    // Deleting the last point ends the note at the point that is now last.
    if (wasLast)
        if (const auto after = sketchStore->findNote (noteId); after && ! after->PP.empty())
            sketchStore->resizeNote (noteId, std::max (1.0 / 64.0, after->len * after->PP.back().t));
    // Points behind the removed one move down by one, so their selected indices must follow: with
    // 1, 2 and 3 selected, removing 2 leaves 1 and 2.
    std::set<std::pair<int, int>> kept;
    for (const auto& [id, i] : selectedPoints)
        if (id != noteId || i != index)
            kept.insert ({ id, id == noteId && i > index ? i - 1 : i });
    selectedPoints = std::move (kept);
    regeneratePitchLfos (noteId);
    syncFromStore();
    repaint();
}

// Opens the menu of a held quick press while the button is still down. It has to be called
// repeatedly, as it only compares the clock with the stored press time.
void PianoRollEditor::checkLongPressMenus()
{
    const auto now = environment->nowMs();
    if (noteQuickPressArmed && noteQuickPressId >= 0 && now - noteQuickPressTime >= quickPressMs)
    {
        noteMenuNoteId = noteQuickPressId;
        noteMenuX = noteQuickPressX;
        noteQuickPressArmed = false;
        noteQuickPressId = -1;
        noteMenuPending = true;
        openSingleNoteMenu();
    }
    if (pointQuickPressArmed && pointQuickPressNoteId >= 0 && now - pointQuickPressTime >= quickPressMs)
    {
        const int id = pointQuickPressNoteId, index = pointQuickPressIndex;
        // Disarmed before the menu opens, so neither the next poll nor the release acts on this
        // press again.
        pointQuickPressArmed = false;
        pointQuickPressNoteId = pointQuickPressIndex = -1;
        requestMenu (RollMenuKind::pitchPoint);
        showPitchPointMenu (id, index, pointQuickPressX, pointQuickPressY);
    }
}
