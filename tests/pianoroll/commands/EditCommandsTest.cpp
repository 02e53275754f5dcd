/*
 * Drives the roll's edit commands through its key handler, as a user would, and checks the notes
 * that end up in the store. Most tests build a fixture, add notes to its store, sync the roll, set
 * the selection by hand and press a key. Besides the notes they compare the undo depth and the
 * change counter, because a command that does nothing must leave no undo step and one over many
 * notes must count as a single change. The transposition arithmetic is also tested by itself,
 * without a roll.
 */
#include "pianoroll/ToolPressSupport.h"
#include "../tools/PointerTestSupport.h"

#include "model/SketchStore.h"
#include "pianoroll/commands/EditCommands.h"

#include <gtest/gtest.h>

using namespace vt::test;

namespace
{
const juce::ModifierKeys ctrlShift (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier);

// No text character is given, so a command has to be recognised by its key code and modifiers.
juce::KeyPress ctrlKey (char upper) { return juce::KeyPress (upper, ctrl, 0); }
juce::KeyPress arrow (int code, juce::ModifierKeys mods) { return juce::KeyPress (code, mods, 0); }

// Sorted, so the tests don't depend on where the store puts pasted or duplicated notes.
std::vector<double> storedStarts (const SketchStore& store)
{
    std::vector<double> out;
    for (const auto& n : store.getNotes())
        out.push_back (n.start);
    std::sort (out.begin(), out.end());
    return out;
}

// Left in the store's order, since the transposition table compares pitches note by note and
// sorting could hide a swap.
std::vector<int> storedPitches (const SketchStore& store)
{
    std::vector<int> out;
    for (const auto& n : store.getNotes())
        out.push_back (n.nn);
    return out;
}

struct EditFixture : PointerFixture
{
    // The note goes into the store behind the roll's back, so the roll has to sync before a key
    // press can act on it. Tests that change the store directly have to call syncFromStore
    // themselves.
    int add (int pitch, double start, double len)
    {
        const int id = addNote (pitch, start, len);
        roll.syncFromStore();
        return id;
    }
};
} // namespace

// The ruler's range sets the copy's origin, the marker where it lands, also in a roll
// reopened on a saved marker.
TEST (EditCommands, CopyAndPasteFollowTheRangeAndTheMarker)
{
    EditFixture f;
    const int id = f.add (60, 9.0, 1.0);
    f.roll.selectedNoteIds = { id };
    f.roll.timeRangeOn = true;
    f.roll.timeRangeStart = 8.0;
    f.roll.timeRangeEnd = 12.0;
    EXPECT_TRUE (f.roll.keyPressed (ctrlKey ('C')));
    ASSERT_EQ (f.roll.noteClipboard.size(), 1u);
    // The clipboard holds starts relative to the range, not to the first note: 9.0 - 8.0 = 1.0.
    // The empty beat before the note survives the copy.
    EXPECT_DOUBLE_EQ (f.roll.noteClipboard[0].start, 1.0);

    // With the range off, the offset can come only from the clipboard: marker 20.0 + 1.0 = 21.0.
    f.roll.timeRangeOn = false;
    f.roll.playStartBeat = 20.0;
    const auto depth = f.store.getUndoDepth();
    EXPECT_TRUE (f.roll.keyPressed (ctrlKey ('V')));
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1);
    ASSERT_EQ (f.roll.selectedNoteIds.size(), 1u);
    const int pasted = *f.roll.selectedNoteIds.begin();
    EXPECT_NE (pasted, id);
    EXPECT_EQ (f.roll.activeNoteId, pasted);
    EXPECT_DOUBLE_EQ (f.stored (pasted).start, 21.0);

    // A reopened editor: the saved marker is where paste lands and where the marker is hit.
    PianoRollEditor reopened { f.store };
    reopened.setEnvironment (std::make_unique<FakeRollEnvironment> (f.world));
    reopened.setSize (1000, 650);
    reopened.stopTimer();
    RollDisplayOptions display;
    display.playStartBeat = 20.0;
    reopened.restoreViewState (RollViewState {}, display);
    // The clipboard belongs to the roll, not to the store, so the new roll has to be handed the
    // old one's.
    reopened.noteClipboard = f.roll.noteClipboard;
    EXPECT_TRUE (reopened.keyPressed (ctrlKey ('V')));
    ASSERT_EQ (reopened.selectedNoteIds.size(), 1u);
    EXPECT_DOUBLE_EQ (f.stored (*reopened.selectedNoteIds.begin()).start, 21.0);
}

TEST (EditCommands, CopyWithoutARangeAndAnEmptyClipboard)
{
    EditFixture f;
    const int a = f.add (60, 3.0, 1.0), b = f.add (62, 5.0, 1.0);
    f.roll.selectedNoteIds = { a, b };
    f.roll.keyPressed (ctrlKey ('C'));
    ASSERT_EQ (f.roll.noteClipboard.size(), 2u);
    // Without a range the earliest selected note is the origin: starts 3.0 and 5.0 become 0.0 and
    // 2.0.
    EXPECT_DOUBLE_EQ (f.roll.noteClipboard[0].start, 0.0);
    EXPECT_DOUBLE_EQ (f.roll.noteClipboard[1].start, 2.0);

    f.roll.selectedNoteIds.clear();
    f.roll.keyPressed (ctrlKey ('C'));
    EXPECT_TRUE (f.roll.noteClipboard.empty()) << "copying nothing empties the clipboard";
    const auto depth = f.store.getUndoDepth();
    EXPECT_TRUE (f.roll.keyPressed (ctrlKey ('V')));
    EXPECT_EQ (f.store.getNumNotes(), 2u);
    EXPECT_EQ (f.store.getUndoDepth(), depth) << "an empty paste leaves no undo step";
}

// Cut, delete and duplicate: one undo step each, undo brings the notes back.
TEST (EditCommands, CutDeleteAndDuplicate)
{
    EditFixture f;
    // Together the notes reach from beat 0 to 3. That is shorter than the range of 4 set below, so
    // the two ways of choosing the shift give different results.
    const int a = f.add (60, 0.0, 1.0), b = f.add (62, 1.0, 2.0);
    f.roll.selectedNoteIds = { a, b };
    f.roll.timeRangeOn = true;
    f.roll.timeRangeStart = 0.0;
    f.roll.timeRangeEnd = 4.0;
    EXPECT_TRUE (f.roll.keyPressed (ctrlKey ('B')));
    EXPECT_EQ (storedStarts (f.store), (std::vector<double> { 0.0, 1.0, 4.0, 5.0 })) << "shifted by the range's 4 beats";
    EXPECT_EQ (f.roll.selectedNoteIds.size(), 2u);
    EXPECT_EQ (f.roll.selectedNoteIds.count (a), 0u) << "the copies are selected";

    f.roll.timeRangeOn = false;
    // Duplicating moved the selection to the copies, so the originals are selected again. Their
    // extent is 3 beats, which puts the new copies at 3.0 and 4.0.
    f.roll.selectedNoteIds = { a, b };
    f.roll.keyPressed (ctrlKey ('B'));
    EXPECT_EQ (storedStarts (f.store), (std::vector<double> { 0.0, 1.0, 3.0, 4.0, 4.0, 5.0 })) << "shifted by their own extent";

    const auto depth = f.store.getUndoDepth();
    f.roll.selectedNoteIds = { a, b };
    EXPECT_TRUE (f.roll.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_EQ (f.store.getNumNotes(), 4u);
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1);
    // Undo brings the notes back under their old ids; the cut below relies on that when it selects
    // a again.
    f.roll.keyPressed (ctrlKey ('Z'));
    EXPECT_EQ (f.store.getNumNotes(), 6u) << "undo after delete restores the notes";

    f.roll.selectedNoteIds = { a };
    f.roll.keyPressed (ctrlKey ('X'));
    EXPECT_FALSE (f.store.findNote (a).has_value());
    EXPECT_EQ (f.roll.noteClipboard.size(), 1u);
    EXPECT_TRUE (f.roll.selectedNoteIds.empty());

    // Nothing selected and nothing active: Delete, Cut and Duplicate leave no undo step.
    f.roll.activeNoteId = -1;
    // The active note has to be cleared too, because Delete falls back to it when nothing is
    // selected. The keys are still consumed, though they do nothing.
    const auto quiet = f.store.getUndoDepth();
    for (const auto& key : { juce::KeyPress (juce::KeyPress::deleteKey), ctrlKey ('X'), ctrlKey ('B') })
        EXPECT_TRUE (f.roll.keyPressed (key));
    EXPECT_EQ (f.store.getUndoDepth(), quiet);
    EXPECT_EQ (f.store.getNumNotes(), 5u);

    // With no selection Delete takes the active note.
    f.roll.activeNoteId = b;
    f.roll.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
    EXPECT_FALSE (f.store.findNote (b).has_value());
}

// Transposition moves every target or none; a refused one leaves the history alone.
TEST (EditCommands, TranspositionTable)
{
    // One row of the table: the pitches are added one beat apart, the key is pressed once, and the
    // expected pitches are compared in the same order. A row whose expected pitches equal its
    // starting ones is a refused move.
    struct Case
    {
        const char* name;
        std::vector<int> pitches;
        bool selectFirstTwo;
        juce::KeyPress key;
        bool scaleLocked;
        std::vector<int> expected;
    };
    // Shift moves by a semitone and Ctrl by an octave, with Ctrl winning when both are held. A
    // move is refused as a whole when one target would leave 0 to 127: 11 - 12 = -1 also keeps the
    // 60 where it is. In the rows with a third note and a selection, that note shows that
    // unselected notes stay put.
    const std::vector<Case> cases {
        { "Shift+Up", { 60, 64, 70 }, true, arrow (juce::KeyPress::upKey, shift), false, { 61, 65, 70 } },
        { "Shift+Down, nothing selected: all", { 60, 64 }, false, arrow (juce::KeyPress::downKey, shift), false, { 59, 63 } },
        { "Ctrl+Up", { 60, 64, 70 }, true, arrow (juce::KeyPress::upKey, ctrl), false, { 72, 76, 70 } },
        { "Ctrl+Shift+Down is an octave", { 60, 64 }, true, arrow (juce::KeyPress::downKey, ctrlShift), true, { 48, 52 } },
        { "refused at 127", { 127, 60 }, true, arrow (juce::KeyPress::upKey, shift), false, { 127, 60 } },
        { "refused at 11", { 11, 60 }, true, arrow (juce::KeyPress::downKey, ctrl), false, { 11, 60 } },
        { "C major: E to F, B to C", { 64, 71 }, true, arrow (juce::KeyPress::upKey, shift), true, { 65, 72 } },
        { "C major down: F to E, C to B", { 65, 72 }, true, arrow (juce::KeyPress::downKey, shift), true, { 64, 71 } },
        { "no in-scale pitch above", { 127, 60 }, true, arrow (juce::KeyPress::upKey, shift), true, { 127, 60 } },
    };
    for (const auto& c : cases)
    {
        EditFixture f;
        std::vector<int> ids;
        for (size_t i = 0; i < c.pitches.size(); ++i)
            ids.push_back (f.add (c.pitches[i], static_cast<double> (i), 1.0));
        if (c.selectFirstTwo)
            f.roll.selectedNoteIds = { ids[0], ids[1] };
        f.roll.setScaleHighlight (c.scaleLocked, 0, 0);
        f.roll.scaleLock = c.scaleLocked;
        // Something to redo: a refused step must keep it.
        f.store.pushUndoSnapshot();
        // The snapshot, a change and an undo leave one step to redo. A command that takes an undo
        // step of its own discards it, so canRedo tells a refused move from one that was recorded.
        f.store.setVelocity (ids[0], 90);
        f.store.undo();
        f.roll.syncFromStore();
        // Read after the undo, so the depth compared below covers the key press alone.
        const auto depth = f.store.getUndoDepth();
        // A refused move still consumes the key, so it is not passed on.
        EXPECT_TRUE (f.roll.keyPressed (c.key)) << c.name;
        EXPECT_EQ (storedPitches (f.store), c.expected) << c.name;
        const bool moved = c.expected != c.pitches;
        EXPECT_EQ (f.store.getUndoDepth(), depth + (moved ? 1u : 0u)) << c.name;
        EXPECT_EQ (f.store.canRedo(), ! moved) << c.name << ": a refused step keeps redo";
    }
}

// Point tool: Shift/Ctrl nudge the selected points, Delete removes them, Ctrl+A selects them all.
TEST (EditCommands, PointToolKeys)
{
    EditFixture f;
    // Inserted directly, because the fixture's add makes a note without a curve of our choosing.
    NoteData n;
    n.nn = 60;
    n.len = 2.0;
    n.PP = { { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 0.0 } };
    const int id = f.store.insertNote (n);
    f.roll.syncFromStore();
    vt::test::pickTool (f.roll, RollTool::point);
    f.roll.keyPressed (ctrlKey ('A'));
    EXPECT_EQ (f.roll.selectedPoints.size(), 3u);

    // A selected point is a note id and an index into that note's pitch points; index 1 is the
    // middle point, at 1.0.
    f.roll.selectedPoints = { { id, 1 } };
    f.roll.keyPressed (arrow (juce::KeyPress::upKey, shift));
    EXPECT_DOUBLE_EQ (f.stored (id).PP[1].value, 2.0);
    f.roll.keyPressed (arrow (juce::KeyPress::downKey, ctrlShift));
    // An octave down from 2.0 is 2 - 12 = -10. The point's value is an offset from the note, so it
    // may be negative.
    EXPECT_DOUBLE_EQ (f.stored (id).PP[1].value, -10.0) << "Ctrl wins over Shift";
    EXPECT_EQ (f.stored (id).nn, 60) << "the note itself stays";

    // Two indices of the same note are removed at once. The selection has to be emptied with them,
    // since its indices would no longer match the points that are left.
    f.roll.selectedPoints = { { id, 1 }, { id, 2 } };
    f.roll.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey));
    EXPECT_EQ (f.stored (id).PP.size(), 1u);
    EXPECT_TRUE (f.roll.selectedPoints.empty());
    EXPECT_TRUE (f.store.findNote (id).has_value()) << "points, not the note";
}

// Select all skips ghosts and shows the box; deselect clears everything it names.
TEST (EditCommands, SelectAllAndDeselect)
{
    EditFixture f;
    const int ghost = f.add (60, 0.0, 1.0), a = f.add (62, 1.0, 1.0), b = f.add (64, 2.0, 1.0);
    // Set directly on the store, so the roll needs another sync to learn of it.
    f.store.setGhosted (ghost, true);
    f.roll.syncFromStore();
    EXPECT_TRUE (f.roll.keyPressed (ctrlKey ('A')));
    EXPECT_EQ (f.roll.selectedNoteIds, (std::set<int> { a, b }));
    // The active note and the selection are separate: the ghost is left out of the selection but
    // can still be active.
    EXPECT_EQ (f.roll.activeNoteId, ghost) << "the first note of the roll becomes active";
    EXPECT_TRUE (f.roll.selectAllActive);

    // The range and a selected point are set by hand so that deselecting has something of each
    // kind to clear.
    f.roll.timeRangeOn = true;
    f.roll.selectedPoints = { { a, 0 } };
    EXPECT_TRUE (f.roll.keyPressed (ctrlKey ('D')));
    EXPECT_TRUE (f.roll.selectedNoteIds.empty());
    EXPECT_TRUE (f.roll.selectedPoints.empty());
    EXPECT_EQ (f.roll.activeNoteId, -1);
    EXPECT_FALSE (f.roll.timeRangeOn);
    EXPECT_FALSE (f.roll.selectAllActive);
}

// N aligns the note-on; with nothing to align the key goes on, and an alignment that
// changes nothing leaves no undo step.
TEST (EditCommands, AlignNoteOn)
{
    EditFixture f;
    NoteData n;
    n.nn = 60;
    n.len = 1.0;
    n.PP = { { 0.0, 2.4 }, { 1.0, 3.0 } };
    const int bent = f.store.insertNote (n);
    const int flat = f.add (50, 2.0, 1.0);
    f.roll.syncFromStore();
    const juce::KeyPress n_ ('N', {}, 'n');
    // An unhandled key returns false, which lets it go on to whatever handles it next. Compare the
    // flat note below: there is a target, so the key is consumed even though nothing changes.
    EXPECT_FALSE (f.roll.keyPressed (n_)) << "nothing selected or active";

    f.roll.selectedNoteIds = { flat };
    const auto depth = f.store.getUndoDepth();
    EXPECT_TRUE (f.roll.keyPressed (n_));
    EXPECT_EQ (f.store.getUndoDepth(), depth) << "nothing to align: no undo step";

    f.roll.selectedNoteIds = { bent, flat };
    EXPECT_TRUE (f.roll.keyPressed (n_));
    // The curve starts 2.4 above 60, so the note moves up by the rounded 2 to 62 and the curve
    // keeps the remaining 0.4.
    EXPECT_EQ (f.stored (bent).nn, 62);
    EXPECT_NEAR (f.stored (bent).PP[0].value, 0.4, 1e-9);
    // The flat note in the selection neither blocks the bent one nor adds a step of its own.
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1);
}

// The pure transposition keeps stepping to the scale and refuses the whole move at the edges.
TEST (EditCommands, TransposedPitches)
{
    // Stands in for a scale: it returns true for the pitch classes a note may land on, counted
    // from C = 0.
    const auto blackKeys = [] (int p) {
        const int c = p % 12;
        return c == 1 || c == 3 || c == 6 || c == 8 || c == 10;
    };
    EXPECT_EQ (vt::roll::transposedPitches ({ 60 }, 1, false, blackKeys), (std::vector<int> { 61 }));
    // From 61 the next pitch, 62, is not allowed, so the step goes on to 63.
    EXPECT_EQ (vt::roll::transposedPitches ({ 61 }, 1, false, blackKeys), (std::vector<int> { 63 }));
    // With the octave flag set the step is 12. 120 could go down to 108, but 0 would become -12,
    // so there is no result for either pitch.
    EXPECT_FALSE (vt::roll::transposedPitches ({ 120, 0 }, -1, true, {}).has_value());
    // 115 + 12 = 127 is the highest pitch that is still accepted. The octave move works with an
    // empty scale test.
    EXPECT_EQ (vt::roll::transposedPitches ({ 115, 12 }, 1, true, {}), (std::vector<int> { 127, 24 }));
}

// A command over many notes changes the store once: the audio side sees one new sketch, not
// one per note (a half-moved chord never sounds).
TEST (EditCommands, CommandsOverManyNotesAreOneStoreChange)
{
    struct Case
    {
        const char* name;
        // Runs on a fixture whose three notes are already selected, so a command that stored them
        // one at a time would raise the counter by three.
        std::function<void (EditFixture&)> run;
    };
    const Case cases[] = {
        { "Shift+Up", [] (EditFixture& f) { f.roll.keyPressed (arrow (juce::KeyPress::upKey, shift)); } },
        { "Ctrl+Down", [] (EditFixture& f) { f.roll.keyPressed (arrow (juce::KeyPress::downKey, ctrl)); } },
        { "Ctrl+B", [] (EditFixture& f) { f.roll.keyPressed (ctrlKey ('B')); } },
        { "Ctrl+X", [] (EditFixture& f) { f.roll.keyPressed (ctrlKey ('X')); } },
        { "Delete", [] (EditFixture& f) { f.roll.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)); } },
        { "Ctrl+V", [] (EditFixture& f) {
             // The clipboard is filled by hand, since a copy key press would be a second command
             // inside the measured span.
             f.roll.noteClipboard = f.store.getNotes();
             f.roll.keyPressed (ctrlKey ('V'));
         } },
        { "Ghost", [] (EditFixture& f) { f.roll.onSelectionContextMenuResult (5, *f.roll.selectedNoteIds.begin()); } },
    };
    for (const auto& c : cases)
    {
        EditFixture f;
        f.roll.selectedNoteIds = { f.add (60, 0.0, 1.0), f.add (64, 1.0, 1.0), f.add (67, 2.0, 1.0) };
        // Both the notes and the counter are read after the three adds, which are changes
        // themselves.
        const auto notes = f.store.getNotes();
        const auto before = f.store.getChangeCounter();
        c.run (f);
        // The counter alone can't show that the notes differ, so this check rules out a command
        // that counts a change without making one.
        EXPECT_NE (f.store.getNotes(), notes) << c.name << ": the command acted";
        EXPECT_EQ (f.store.getChangeCounter(), before + 1) << c.name;
    }
}
