/*
 * Turns choices from the right-click menus into edits of the sketch store, changes of selection,
 * or launched dialogs. Each show function captures what the menu was opened on (a note id, a set
 * of points or a segment index) and hands it to its result handler together with the chosen item
 * id. Direct edits push an undo snapshot before their first store call, so one choice is one undo
 * step. After store edits the roll's own note copies are stale until syncFromStore runs, either in
 * the helper or at the end of the handler. The item ids in the switches must match those given in
 * CurveMenus.cpp.
 */
#include "pianoroll/PianoRollEditor.h"

#include "model/SketchStore.h"
#include "pianoroll/commands/RollNoteActions.h"
#include "pianoroll/tools/CurveGestureSupport.h"
#include "pianoroll/tools/CurveMenus.h"
#include "pianoroll/tools/PointDragMaths.h"
#include "pianoroll/view/LaunchRepaint.h"

#include <algorithm>
#include <cmath>

// What the multi-note, ghost-note and pitch-point menus do. Each menu is shown through the
// environment; its callback holds a safe pointer to the roll and does nothing once the
// roll is gone. Dismissing a menu (id 0) changes nothing.

namespace
{
using Roll = PianoRollEditor;

/** The notes the selection menu acts on: the selected ones the roll shows, in its order. The
    active note is not one of them unless it is selected too (Select All makes a ghost active,
    a paste leaves its first note active). */
std::vector<int> menuSelection (const Roll& roll)
{
    std::vector<int> ids;
    for (const auto& n : roll.notes)
        if (roll.selectedNoteIds.count (n.id) != 0)
            ids.push_back (n.id);
    return ids;
}

// Deletes the points as one undo step. A note that loses its final point is shortened to end at
// the new final one.
void deletePoints (Roll& roll, const std::set<std::pair<int, int>>& menuPoints)
{
    roll.sketchStore->pushUndoSnapshot();
    std::vector<std::pair<int, int>> order (menuPoints.begin(), menuPoints.end());
    // By note, highest index first: removing one never shifts a point still to be removed.
    std::sort (order.begin(), order.end(), [] (auto a, auto b) { return a.first != b.first ? a.first < b.first : a.second > b.second; });
    for (const auto& [id, i] : order)
    {
        // Fetched again on each pass, so the size reflects the deletions already made: of four
        // points with 3 and 2 chosen, both count as last in their turn.
        const auto before = roll.sketchStore->findNote (id);
        if (! before)
            continue;
        // Has to be known before the removal, which changes the size it is compared with.
        const bool wasLast = ! before->PP.empty() && i == static_cast<int> (before->PP.size()) - 1;
        roll.sketchStore->removePitchPoint (id, i);
        if (! wasLast)
            continue;
        // The remaining last point's t is a fraction of the length: a 4 beat note whose last point
        // is now at 0.75 becomes 3 beats long, and never less than 0.125. A note left without
        // points keeps its length.
        if (const auto after = roll.sketchStore->findNote (id); after && ! after->PP.empty())
            roll.sketchStore->resizeNote (id, std::max (0.125, after->len * after->PP.back().t));
    }
    // Stored point indices no longer fit once points are gone, so the whole point selection is
    // dropped.
    roll.selectedPoints.clear();
    roll.syncFromStore();
}

/** The menu's Paste: the copied notes at the marker, selected, as they were copied (unlike
    Ctrl+V it leaves Tuning Snap alone and never pastes lane or expression ranges). */
void pasteNotesUntuned (Roll& roll)
{
    // Leaves before the snapshot, so an empty clipboard adds no undo step.
    if (roll.noteClipboard.empty())
        return;
    roll.sketchStore->pushUndoSnapshot();
    // Works on a copy, so the clipboard keeps its own start values for the next paste.
    auto pasted = roll.noteClipboard;
    // Clipboard starts count from the marker: 1.5 with the marker at beat 8 lands on 9.5. A sum
    // below zero is held at 0.
    for (auto& n : pasted)
        n.start = std::max (0.0, n.start + roll.playStartBeat);
    roll.selectedNoteIds = roll.sketchStore->addNotes ({}, pasted);
    roll.selectedPoints.clear();
    roll.activeNoteId = pasted.empty() ? -1 : pasted.front().id;
}

// Gives each point the copied absolute pitch, turned into a bend relative to its own note. A
// copied 64.5 becomes 4.5 on note 60 and -2.5 on note 67, before limitBendValue applies the bend
// range. Points whose note or index no longer exists are skipped.
void pastePitch (Roll& roll, const std::set<std::pair<int, int>>& menuPoints)
{
    if (! roll.copiedPitch)
        return;
    roll.sketchStore->pushUndoSnapshot();
    const int range = roll.outputBendRangeForCurves();
    bool clipped = false;
    for (const auto& [id, i] : menuPoints)
        if (const auto n = roll.sketchStore->findNote (id); n && i >= 0 && i < static_cast<int> (n->PP.size()))
        {
            bool hit = false;
            const double v = vt::roll::limitBendValue (*roll.copiedPitch - n->nn, n->nn, range, hit);
            clipped = clipped || hit;
            // Only the value changes; the point keeps its time.
            roll.sketchStore->movePitchPoint (id, i, n->PP[static_cast<size_t> (i)].t, v);
            roll.regeneratePitchLfos (id);
        }
    // One limited point is enough to show the hint; when none was limited, the empty string clears
    // an earlier hint.
    roll.hoverHintText = clipped ? vt::roll::curves::bendRangeHint (range) : juce::String();
    roll.syncFromStore();
}
} // namespace

// Collects the facts for the menu from the notes the roll holds, not from the size of the id set,
// so the count shown follows the same rule as menuSelection.
void PianoRollEditor::showMultiNoteMenu (int noteId)
{
    vt::roll::MultiNoteMenuFacts f;
    for (const auto& n : notes)
        if (selectedNoteIds.count (n.id) != 0)
        {
            ++f.count;
            f.anyGhost = f.anyGhost || n.ghosted;
            f.anyPitchPoints = f.anyPitchPoints || ! n.PP.empty();
        }
    f.clipboardEmpty = noteClipboard.empty();
    f.exprLaneMode = exprLaneMode;
    using C = vt::roll::CommandId;
    const auto& t = commandTable;
    f.strumKey = t.keyText (C::strumDialog);
    f.joinKey = t.keyText (C::join);
    f.tuneKey = t.keyText (C::tune);
    f.tuneDialogKey = t.keyText (C::tuneDialog);
    f.unisonKey = t.keyText (C::unison);
    f.chopKey = t.keyText (C::chop);
    f.copyKey = t.keyText (C::copy);
    f.cutKey = t.keyText (C::cut);
    f.pasteKey = t.keyText (C::paste);
    f.simplifyKey = t.keyText (C::simplify);
    auto menu = vt::roll::buildMultiNoteMenu (f);
    // Items whose command does not exist yet show disabled.
    vt::roll::applyCommandStates (menu,
                                  { { 2, C::arpeggiate }, { 3, C::join }, { 4, C::tuneDialog }, { 6, C::simplifyNotes },
                                    { 7, C::changeDesign }, { 10, C::unison }, { 11, C::flipVertical }, { 12, C::flipHorizontal },
                                    { 13, C::strumDialog }, { 20, C::chopDialog }, { 21, C::simplifyExpression }, { 25, C::saveAsPattern } },
                                  commandTable, *this);
    juce::Component::SafePointer<Roll> safe (this);
    // Only the pressed note's id is captured; the selection is read again when an item is chosen.
    environment->showMenu (*this, menu, { rightPressX, rightPressY }, [safe, noteId] (int id) {
        if (safe != nullptr)
            safe->onSelectionContextMenuResult (id, noteId);
    });
}

// Runs the chosen item on the current selection, while noteId only tells the launched dialogs and
// the design editor which note was pressed.
void PianoRollEditor::onSelectionContextMenuResult (int itemId, int noteId)
{
    auto& store = *sketchStore;
    const auto selected = menuSelection (*this);
    const auto before = vt::roll::drawnMarkOf (*this); // a dialog that opens draws its own area
    switch (itemId)
    {
        case 1:
            store.pushUndoSnapshot();
            vt::roll::removeNotes (*this, { selected.begin(), selected.end() });
            break;
        case 2: vt::roll::launchTransform (*this, "showArpDialog", noteId); break;
        case 3: vt::roll::launchTransform (*this, "joinSelectedNotes", noteId); break;
        case 4: vt::roll::launchTransform (*this, "showTuneDialog", noteId); break;
        case 5:
        {
            // A mixed selection goes one way: if one of three notes is a ghost, all three are
            // unghosted, and choosing the item again ghosts all three. This is the same test that
            // picks the label in buildMultiNoteMenu.
            const bool anyGhost = std::any_of (selected.begin(), selected.end(), [this] (int id) {
                const auto* n = findRollNote (id);
                return n != nullptr && n->ghosted;
            });
            store.pushUndoSnapshot();
            store.setGhosted (std::set<int> (selected.begin(), selected.end()), ! anyGhost);
            break;
        }
        case 6: vt::roll::launchTransform (*this, "showSimplifyNotesDialog", noteId); break;
        case 7: openNoteDesign (noteId, true); break;
        case 8:
            store.pushUndoSnapshot();
            for (const int id : selected)
                store.clearNoteColours (id);
            break;
        case 9: openSetPitchPrompt(); break;
        case 10: vt::roll::launchTransform (*this, "showUnisonDialog", noteId); break;
        case 11: vt::roll::launchTransform (*this, "flipSelectedVertically", noteId); break;
        case 12: vt::roll::launchTransform (*this, "flipSelectedHorizontally", noteId); break;
        case 13: vt::roll::launchTransform (*this, "showStrumDialog", noteId); break;
        // Copy and Cut run through the command table, which also supplies the key text their items
        // show.
        case 14: commandTable.run (vt::roll::CommandId::copy, *this); break;
        case 15: commandTable.run (vt::roll::CommandId::cut, *this); break;
        case 16: pasteNotesUntuned (*this); break;
        case 20: vt::roll::launchTransform (*this, "showRhythmDialog", noteId); break;
        case 21: vt::roll::launchTransform (*this, "showSimplifyExpressionDialog", noteId); break;
        case 25: vt::roll::launchTransform (*this, "openPatternNameEditor", noteId); break;
        case 26: convertNotesToStandardMidi ({ selected.begin(), selected.end() }); break;
        // Unknown ids and a dismissed menu leave here, before the sync and the repaint check.
        default: return;
    }
    // Paste and the other store edits above rely on this call, as they do not sync themselves.
    syncFromStore();
    vt::roll::repaintIfDrawnChanged (*this, before);
}

void PianoRollEditor::showGhostNoteMenu (int noteId)
{
    juce::Component::SafePointer<Roll> safe (this);
    environment->showMenu (*this, vt::roll::buildGhostNoteMenu(), { rightPressX, rightPressY }, [safe, noteId] (int id) {
        if (safe != nullptr)
            safe->onGhostNoteMenuResult (id, noteId);
    });
}

// Unghosting makes the note active and the sole selection; deleting takes just this note out of
// the selection and leaves the others selected.
void PianoRollEditor::onGhostNoteMenuResult (int itemId, int noteId)
{
    // Checked before the snapshot, so dismissing the menu adds no undo step.
    if (itemId != 1 && itemId != 2)
        return;
    sketchStore->pushUndoSnapshot();
    if (itemId == 1)
    {
        sketchStore->setGhosted (noteId, false);
        activeNoteId = noteId;
        selectedNoteIds = { noteId };
    }
    else
    {
        sketchStore->removeNote (noteId);
        // The active id must not keep naming a note that was just removed.
        if (activeNoteId == noteId)
            activeNoteId = -1;
        selectedNoteIds.erase (noteId);
    }
    syncFromStore();
    repaint();
}

void PianoRollEditor::showPitchPointMenu (int noteId, int pointIndex, float x, float y)
{
    // The menu acts on the whole point selection if there is one, otherwise on the pressed point
    // alone, so the set is never empty and the begin() below is valid. It is captured by value, so
    // later selection changes do not alter what the choice acts on.
    const auto points = selectedPoints.empty() ? std::set<std::pair<int, int>> { { noteId, pointIndex } } : selectedPoints;
    const bool sameNote = std::all_of (points.begin(), points.end(), [&points] (const auto& p) { return p.first == points.begin()->first; });
    juce::Component::SafePointer<Roll> safe (this);
    environment->showMenu (*this, vt::roll::buildPitchPointMenu (static_cast<int> (points.size()), copiedPitch.has_value(), sameNote,
                                                                  commandTable.keyText (vt::roll::CommandId::tunePoints)), { x, y },
                           [safe, points] (int id) {
                               if (safe != nullptr)
                                   safe->onPitchPointMenuResult (id, points);
                           });
}

// Delete and Paste Pitch sync the roll inside their helpers, which is why no sync follows the
// switch.
void PianoRollEditor::onPitchPointMenuResult (int itemId, const std::set<std::pair<int, int>>& menuPoints)
{
    if (menuPoints.empty())
        return;
    // The set is ordered by note id, then index, so this is the lowest point of the lowest note
    // id.
    const auto [firstNote, firstIndex] = *menuPoints.begin();
    const auto before = vt::roll::drawnMarkOf (*this); // a dialog that opens draws its own area
    switch (itemId)
    {
        case 1: deletePoints (*this, menuPoints); break;
        case 2: openSetPitchEditor (menuPoints, {}); break;
        case 3:
            // Stored as an absolute pitch, so it can be pasted onto notes of other pitches: note
            // 60 with a bend of 1.5 gives 61.5. With several points chosen, the first one is
            // copied.
            if (const auto* n = findRollNote (firstNote); n != nullptr && firstIndex >= 0 && firstIndex < static_cast<int> (n->PP.size()))
                copiedPitch = n->nn + n->PP[static_cast<size_t> (firstIndex)].value;
            return;
        case 4: pastePitch (*this, menuPoints); break;
        case 5:
            selectedPoints = menuPoints; // the points the menu was opened on
            vt::roll::launchTransform (*this, "showTunePointsDialog", firstNote);
            break;
        // Passes the lowest and highest index as a range: points 1 and 4 give 1 to 4, with 2 and 3
        // inside it. This holds only for points of one note, the sole case in which the menu
        // offers the item.
        case 6: vt::roll::launchTransform (*this, "showPitchLfoDialog", firstNote, menuPoints.begin()->second, menuPoints.rbegin()->second); break;
        default: return;
    }
    vt::roll::repaintIfDrawnChanged (*this, before);
}

void PianoRollEditor::showExprLfoMenu (int noteId, int segmentIndex, juce::Point<float> at)
{
    juce::Component::SafePointer<Roll> safe (this);
    environment->showMenu (*this, vt::roll::buildLfoSegmentMenu(), at, [safe, noteId, segmentIndex] (int id) {
        if (safe != nullptr)
            safe->onExprLfoMenuResult (id, noteId, segmentIndex);
    });
}

void PianoRollEditor::onExprLfoMenuResult (int itemId, int noteId, int segmentIndex)
{
    // The note or its LFO list may have changed while the menu was open, so both are checked
    // before the index is used.
    const auto* n = findRollNote (noteId);
    if (n == nullptr || segmentIndex < 0 || segmentIndex >= static_cast<int> (n->ExprLFO.size()))
        return;
    switch (itemId)
    {
        // Returns early because nothing in the store has been changed here; the launched editor
        // takes over.
        case 1: vt::roll::launchTransform (*this, "editExpressionLfo", noteId, segmentIndex); return;
        case 2: sketchStore->pushUndoSnapshot(); sketchStore->bakeExprLfo (noteId, segmentIndex); break;
        case 3: sketchStore->pushUndoSnapshot(); sketchStore->removeExprLfo (noteId, segmentIndex); break;
        default: return;
    }
    syncFromStore();
    repaint();
}
