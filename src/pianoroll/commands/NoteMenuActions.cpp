/*
 * Carries out the item chosen in the single-note menu. The result is offered to four handlers in
 * turn, for edits, curves, looks and dialogs, until one reports that it dealt with the item; then
 * the roll is synced from the store and repainted if its drawing changed. Edits go to the store,
 * while selection, clipboard, copied pitch and follow state live on the roll itself. The handlers
 * use the store without a check, so they rely on the entry point having tested it.
 */
#include "pianoroll/PianoRollEditor.h"

#include "model/SketchStore.h"
#include "pianoroll/commands/NoteMenu.h"
#include "pianoroll/commands/RollNoteActions.h"
#include "pianoroll/tools/CurveGestureSupport.h"
#include "pianoroll/tools/PointDragMaths.h"
#include "pianoroll/view/LaunchRepaint.h"

#include <algorithm>
#include <cmath>
#include <limits>

// What the single-note menu's items do. Every edit pushes one undo step before its first
// change and goes through store operations; items whose target is missing (no LFO under
// the click, nothing copied) change nothing and push nothing.

namespace
{
using Roll = PianoRollEditor;
using Context = vt::roll::NoteMenuContext;
namespace item = vt::roll::noteMenuItem;

// Unlike selectedIds this takes the selection as stored, so an id may no longer belong to a note.
// The set keeps a clicked note that is also selected from being handled twice.
std::set<int> selectionPlus (const Roll& roll, int noteId)
{
    std::set<int> ids = roll.selectedNoteIds;
    if (noteId >= 0)
        ids.insert (noteId);
    return ids;
}

// Walks the roll's notes instead of the selection, so the ids come in note order and belong to
// notes that exist.
std::vector<int> selectedIds (const Roll& roll)
{
    std::vector<int> ids;
    for (const auto& n : roll.notes)
        if (roll.isNoteSelected (n.id))
            ids.push_back (n.id);
    return ids;
}

/** "Select it": a note outside the selection becomes the whole selection and the active note. */
void selectNote (Roll& roll, int noteId)
{
    if (roll.isNoteSelected (noteId))
        return;
    roll.selectedNoteIds = { noteId };
    roll.activeNoteId = noteId;
}

// The clipboard keeps whole notes with their ids, which cut relies on, and starts counted from the
// earliest one: notes at 4 and 6.5 are stored at 0 and 2.5. The clicked note is used when nothing
// is selected; otherwise the selection alone is copied.
void copyNotes (Roll& roll, int noteId)
{
    auto ids = selectedIds (roll);
    if (ids.empty())
        ids.push_back (noteId);
    roll.noteClipboard.clear();
    double origin = std::numeric_limits<double>::max();
    for (const auto& n : roll.notes)
        if (std::find (ids.begin(), ids.end(), n.id) != ids.end())
        {
            roll.noteClipboard.push_back (n);
            origin = std::min (origin, n.start);
        }
    for (auto& n : roll.noteClipboard)
        n.start -= origin;
}

/** Gives the copied pitch to every note of the selection plus the clicked one: a note
    without a curve moves there, a curved note gets a level curve at it (limited to the
    bend range, with the usual hint). */
void pastePitch (Roll& roll, int noteId)
{
    // The caller must have checked that a pitch was copied, since it is read below without a test.
    auto& store = *roll.sketchStore;
    store.pushUndoSnapshot();
    const int range = roll.outputBendRangeForCurves();
    bool clipped = false;
    for (const int id : selectionPlus (roll, noteId))
    {
        const auto n = store.findNote (id);
        if (! n)
            continue;
        if (n->PP.empty())
        {
            // A note without a curve can hold only whole pitches, so a copied 60.5 moves it to 61.
            store.moveNote (id, static_cast<int> (std::clamp (std::round (*roll.copiedPitch), 0.0, 127.0)), n->start);
            continue;
        }
        auto points = n->PP;
        for (auto& p : points)
        {
            bool hit = false;
            // Point values are relative to the note's own pitch: a copied 60.5 on a note with nn
            // 62 becomes -1.5 at every point, unless the bend range limits it.
            p.value = vt::roll::limitBendValue (*roll.copiedPitch - n->nn, n->nn, range, hit);
            p.org = false;
            clipped = clipped || hit;
        }
        store.setPitchCurve (id, points);
        // Comes after the new curve is stored, so that the LFOs are rebuilt on it and not on the
        // old one.
        roll.regeneratePitchLfos (id);
    }
    // One limited point in any of the notes brings up the hint; a paste that fits clears the
    // previous one.
    roll.hoverHintText = clipped ? vt::roll::curves::bendRangeHint (range) : juce::String();
}

void bakeChop (Roll& roll, int noteId)
{
    auto& store = *roll.sketchStore;
    store.pushUndoSnapshot();
    const auto pieces = store.bakeChop (noteId);
    // Thinning leaves shorter curves unchanged, so the size test spares them a needless store
    // write.
    for (const int id : pieces)
        if (const auto n = store.findNote (id); n && n->PP.size() >= 13)
            store.setPitchCurve (id, vt::roll::thinBakedCurve (n->PP));
    if (pieces.empty())
        return;
    // The pieces take the place of the chopped note, so they become the selection and the selected
    // points are dropped. Without pieces the selection stays as it was.
    roll.selectedNoteIds = pieces;
    roll.selectedPoints.clear();
    roll.activeNoteId = *pieces.begin();
}

bool editItem (Roll& roll, int itemId, const Context& c)
{
    auto& store = *roll.sketchStore;
    switch (itemId)
    {
        case item::deleteNotes:
        {
            // With nothing selected the menu's Delete acts on the clicked note.
            auto ids = selectedIds (roll);
            if (ids.empty() && roll.findRollNote (c.noteId) != nullptr)
                ids.push_back (c.noteId);
            // Nothing selected and the clicked note gone: return before the undo step, so no empty
            // step is left behind.
            if (ids.empty())
                return false;
            store.pushUndoSnapshot();
            vt::roll::removeNotes (roll, { ids.begin(), ids.end() });
            return true;
        }
        case item::copy: copyNotes (roll, c.noteId); return true;
        case item::cut:
        {
            copyNotes (roll, c.noteId);
            std::set<int> ids;
            // The copies kept their ids, so the notes removed are exactly those just copied.
            for (const auto& n : roll.noteClipboard)
                ids.insert (n.id);
            store.pushUndoSnapshot();
            vt::roll::removeNotes (roll, ids);
            return true;
        }
        case item::paste:
            if (roll.noteClipboard.empty())
                return false;
            vt::roll::pasteClipboard (roll);
            return true;
        case item::ghost:
        {
            const auto ids = selectedIds (roll);
            // One ghosted note in the selection is enough to unghost them all: with one of three
            // ghosted, all three end up unghosted, and choosing the item again ghosts all three.
            const bool anyGhost = std::any_of (roll.notes.begin(), roll.notes.end(), [&roll] (const NoteData& n) { return roll.isNoteSelected (n.id) && n.ghosted; });
            store.pushUndoSnapshot();
            store.setGhosted (std::set<int> (ids.begin(), ids.end()), ! anyGhost);
            return true;
        }
        case item::alignNoteOn:
            // A single undo step covers the whole loop, so one undo brings every note back.
            store.pushUndoSnapshot();
            for (const int id : selectionPlus (roll, c.noteId))
                store.rebasePitchOnCurveStart (id);
            return true;
        case item::convertToMidi: roll.convertNotesToStandardMidi (selectionPlus (roll, c.noteId)); return true;
        default: return false;
    }
}

bool curveItem (Roll& roll, int itemId, const Context& c)
{
    auto& store = *roll.sketchStore;
    switch (itemId)
    {
        case item::lfo:
            // Negative when the note was already gone as the menu was built.
            if (c.segmentFirst < 0)
                return false;
            // A note of fewer than two points gets its end points from the launch.
            roll.showPitchLfoDialog (c.noteId, c.segmentFirst, c.segmentSecond);
            return true;
        case item::editLfo:
        {
            if (c.lfoIndex < 0)
                return false;
            roll.onPitchLfoMenuResult (1, c.noteId, c.lfoIndex);
            return true;
        }
        case item::bakeLfo:
        case item::deleteLfo:
            // Without an LFO under the click, neither item has a target, and no undo step is
            // pushed.
            if (c.lfoIndex < 0)
                return false;
            store.pushUndoSnapshot();
            if (itemId == item::bakeLfo)
                store.bakePitchLfo (c.noteId, c.lfoIndex);
            else
                store.removePitchLfo (c.noteId, c.lfoIndex);
            return true;
        case item::copyPitch:
            // The pitch the note starts on: nn plus the value of its first point, so 60 with a
            // first value of 0.5 copies 60.5. It may be fractional.
            if (const auto* n = roll.findRollNote (c.noteId))
                roll.copiedPitch = n->nn + (n->PP.empty() ? 0.0 : n->PP.front().value);
            return true;
        case item::pastePitch:
            if (! roll.copiedPitch)
                return false;
            pastePitch (roll, c.noteId);
            return true;
        case item::bakeChop: bakeChop (roll, c.noteId); return true;
        case item::deleteChop: store.pushUndoSnapshot(); store.clearChop (c.noteId); return true;
        default: return false;
    }
}

bool lookItem (Roll& roll, int itemId, const Context& c)
{
    auto& store = *roll.sketchStore;
    // Tested before the switch because six ids share this path; the reset item comes back as full
    // opacity and needs no case of its own.
    if (const float o = vt::roll::opacityForItem (itemId); o >= 0.0f)
    {
        store.pushUndoSnapshot();
        store.setOpacity (selectionPlus (roll, c.noteId), o);
        return true;
    }
    switch (itemId)
    {
        case item::follow:
            // Choosing the item on the followed note stops the following; on another note it moves
            // the following there.
            if (roll.followMode == 3 && roll.followNoteId == c.noteId)
            {
                roll.followMode = 0;
                roll.followNoteId = -1;
            }
            else
            {
                roll.followMode = 3;
                roll.followNoteId = c.noteId;
            }
            return true;
        case item::changeDesign:
            roll.openNoteDesign (c.noteId, false);
            return true;
        case item::resetColour:
            store.pushUndoSnapshot();
            for (const int id : selectionPlus (roll, c.noteId))
                store.clearNoteColours (id);
            return true;
        default: return false;
    }
}

bool launchItem (Roll& roll, int itemId, const Context& c)
{
    switch (itemId)
    {
        case item::arpeggiate: vt::roll::launchTransform (roll, "showArpDialog", c.noteId); return true;
        case item::tune: vt::roll::launchTransform (roll, "showTuneDialog", c.noteId); return true;
        case item::unison: vt::roll::launchTransform (roll, "showUnisonDialog", c.noteId); return true;
        case item::simplify: selectNote (roll, c.noteId); vt::roll::launchTransform (roll, "showSimplifyNotesDialog", c.noteId); return true;
        case item::setPitch: roll.openSetPitchEditor ({}, selectionPlus (roll, c.noteId)); return true;
        case item::editChop:
        case item::chop:
            selectNote (roll, c.noteId);
            // The range has to be on the roll before the launch, which is passed only the dialog's
            // name and the note id. A new chop takes the clicked segment, for example 0 to 0.5
            // with points at 0, 0.5 and 1; editing an existing chop sets both ends to -1.
            roll.chopRangeStart = itemId == item::chop ? c.segmentStartT : -1.0;
            roll.chopRangeEnd = itemId == item::chop ? c.segmentEndT : -1.0;
            vt::roll::launchTransform (roll, "showRhythmDialog", c.noteId);
            return true;
        case item::saveAsPattern: selectNote (roll, c.noteId); vt::roll::launchTransform (roll, "openPatternNameEditor", c.noteId); return true;
        default: return false;
    }
}
} // namespace

// Takes the chosen id together with the context from when the menu was built. An id of 0 or less
// means nothing was chosen.
void PianoRollEditor::onNoteContextMenuResult (int itemId, const vt::roll::NoteMenuContext& c)
{
    if (itemId <= 0 || sketchStore == nullptr)
        return;
    const auto before = vt::roll::drawnMarkOf (*this); // a dialog that opens draws its own area
    // The first handler to return true ends the chain. An item without a target returns false in
    // its own handler, is unknown to the others, and so ends here without a sync or repaint.
    if (! (editItem (*this, itemId, c) || curveItem (*this, itemId, c) || lookItem (*this, itemId, c) || launchItem (*this, itemId, c)))
        return;
    // The store has changed but the roll's own notes have not, so they are brought up to date
    // before the drawing is compared.
    syncFromStore();
    vt::roll::repaintIfDrawnChanged (*this, before);
}

// Replaces bent notes with plain ones. The pieces are collected first, while the store still holds
// the originals. Notes without pitch points are left out and stay as they are, although the
// selection is cleared for them too.
void PianoRollEditor::convertNotesToStandardMidi (const std::set<int>& noteIds)
{
    std::set<int> replaced;
    std::vector<NoteData> plain;
    for (const int id : noteIds)
        if (const auto n = sketchStore->findNote (id); n && ! n->PP.empty())
        {
            replaced.insert (id);
            const auto pieces = vt::roll::convertToStandardMidi (*n);
            plain.insert (plain.end(), pieces.begin(), pieces.end());
        }
    sketchStore->pushUndoSnapshot();
    selectedNoteIds.clear();
    selectedPoints.clear();
    activeNoteId = -1;
    if (replaced.empty())
        return;
    // One store change: the audio side never hears the bent note and its replacement together.
    selectedNoteIds = sketchStore->addNotes (replaced, plain);
    activeNoteId = plain.empty() ? -1 : plain.front().id;
}
