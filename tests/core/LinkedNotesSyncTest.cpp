// Two instances sharing notes through Link: whatever changes on either side reaches the
// other, and no exchange puts an older copy over notes the other side holds.
#include "core/VeltrancioAudioProcessor.h"
#include "support/SketchPitches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace linked_notes_sync_test
{
using vt::test::pitchesOf;

// Consecutive pitches upwards from the first: range (40, 7) gives 40 to 46. A count of zero gives
// an empty list.
std::vector<int> range (int from, int count)
{
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        out.push_back (from + i);
    return out;
}

// Merges two pitch lists into one ascending list. Both arguments keep their contents, since the
// first is taken by value. Duplicates stay in, so a note that arrives twice in an exchange shows
// up as a mismatch instead of being hidden.
std::vector<int> joined (std::vector<int> a, const std::vector<int>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    std::sort (a.begin(), a.end());
    return a;
}

/** A take landing in the sketch as recorded notes do: one undo step, then one note each. */
void landTake (VeltrancioAudioProcessor& p, const std::vector<int>& pitches)
{
    // Taken before the first note goes in, so that one undo later removes all the notes of the
    // take together. A snapshot inside the loop would make each note its own undo step and break
    // the undo expectations below.
    p.sketchStore.pushUndoSnapshot();
    // The lent notes fill beats 0 to 7, so a take from beat 8 overlaps none of them. With 14 notes
    // half a beat apart, the last one starts at 14.5.
    double beat = 8.0;
    for (const int pitch : pitches)
    {
        NoteData n;
        n.nn = pitch;
        n.start = beat;
        n.len = 0.5;
        n.vel = 90;
        p.sketchStore.insertNote (n);
        beat += 0.5;
    }
}

/** A pencil note drawn in the roll: one undo step, one note. */
void drawNote (VeltrancioAudioProcessor& p, int pitch)
{
    // As with a take, the snapshot has to come before the change: it is the state an undo returns
    // to.
    p.sketchStore.pushUndoSnapshot();
    p.sketchStore.addNote (pitch, 2.0, 1.0);
}

/** The lender with seven notes and a borrower that had one of its own. */
struct LinkedPair
{
    // Members are destroyed in reverse order, so the borrower, which was handed the lender's
    // address, goes first and the lender outlives it.
    VeltrancioAudioProcessor lender, borrower;
    // The pitch groups are kept apart so that each number tells where a note came from: 40 to 46
    // are lent, 60 to 73 are the take, and the 90s are drawn by hand.
    const std::vector<int> lent = range (40, 7);
    const std::vector<int> take = range (60, 14);

    LinkedPair()
    {
        // Added without an undo snapshot, so these notes belong to no undoable action. The tests
        // rely on this: surplus undos have to stop with 40 to 46 still in place. The pitch also
        // sets the start, 40 at beat 0 up to 46 at beat 6.
        for (const int pitch : lent)
            lender.sketchStore.addNote (pitch, (pitch - 40) * 1.0, 1.0);
        // Pitch 100 appears in no expected list below. Linking has to replace the borrower's own
        // notes with the lent ones; if it merged them, the 100 would turn up in the comparisons.
        borrower.sketchStore.addNote (100, 0.0, 1.0);
        borrower.linkNotesFrom (&lender);
    }

    // Called on the borrower alone, yet it carries changes both ways: the tests check the lender's
    // notes after the same call.
    void sync() { borrower.syncNotesToLinkedInstance(); }
};

TEST (LinkedNotes, ATakeInTheLenderAndAnEditInTheBorrowerBothStay)
{
    // Whether the borrower's window exchanged the notes between the take and the edit or
    // only after both, the two instances end up holding the take and the edit.
    for (const bool syncBetween : { true, false })
    {
        SCOPED_TRACE (syncBetween ? "exchanged between" : "exchanged once, after both");
        // A new pair for each pass, so the pass without the middle exchange doesn't inherit the
        // take or the undo history of the first.
        LinkedPair pair;
        landTake (pair.lender, pair.take);
        if (syncBetween)
        {
            pair.sync();
            EXPECT_EQ (pitchesOf (pair.borrower.sketchStore), joined (pair.lent, pair.take))
                << "the take reaches the borrower";
        }
        // When nothing was exchanged before, the borrower draws this note without having seen the
        // take. Copying either whole list over the other would then lose the take or the 90, so
        // the exchange has to merge.
        drawNote (pair.borrower, 90);
        pair.sync();
        // 40 to 46, 60 to 73 and 90: 22 notes, each once, on both sides.
        const auto expected = joined (joined (pair.lent, pair.take), { 90 });
        EXPECT_EQ (pitchesOf (pair.lender.sketchStore), expected);
        EXPECT_EQ (pitchesOf (pair.borrower.sketchStore), expected);

        // At rest: another exchange changes nothing on either side.
        const auto lenderUndo = pair.lender.sketchStore.getUndoDepth();
        // Depths are read after the exchange that settled the notes. An exchange that pushed an
        // undo step, even one with identical notes, would raise the depth and give the musician an
        // undo that does nothing.
        const auto borrowerUndo = pair.borrower.sketchStore.getUndoDepth();
        pair.sync();
        EXPECT_EQ (pair.lender.sketchStore.getUndoDepth(), lenderUndo);
        EXPECT_EQ (pair.borrower.sketchStore.getUndoDepth(), borrowerUndo);
    }
}

TEST (LinkedNotes, EditsOnBothSidesBeforeAnExchangeAreMerged)
{
    LinkedPair pair;
    // The lender moves one note away and deletes another; the borrower deletes a third and
    // adds one. Each side's change survives the other's.
    pair.lender.sketchStore.pushUndoSnapshot();
    for (const auto& n : pair.lender.sketchStore.getNotes())
    {
        // Moves 41 to 51 at its old start beat, so the pitch is all that changes.
        if (n.nn == 41)
            pair.lender.sketchStore.moveNote (n.id, 51, n.start);
        if (n.nn == 42)
            pair.lender.sketchStore.removeNote (n.id);
    }
    // A single snapshot covers both the deletion of 46 and the new 91, making them one action in
    // the borrower's history.
    pair.borrower.sketchStore.pushUndoSnapshot();
    for (const auto& n : pair.borrower.sketchStore.getNotes())
        if (n.nn == 46)
            pair.borrower.sketchStore.removeNote (n.id);
    pair.borrower.sketchStore.addNote (91, 3.0, 1.0);
    // This is the first exchange since the link, so each side still holds notes that the other has
    // deleted. A plain union of the lists would bring 42 and 46 back, and would keep 41 beside 51.
    pair.sync();
    // From 40 to 46, 41 has become 51, 42 and 46 are gone, and 91 is new, which leaves six notes.
    const std::vector<int> expected { 40, 43, 44, 45, 51, 91 };
    EXPECT_EQ (pitchesOf (pair.lender.sketchStore), expected);
    EXPECT_EQ (pitchesOf (pair.borrower.sketchStore), expected);
}

TEST (LinkedNotes, UndoAndRedoOnEitherSideReachTheOther)
{
    LinkedPair pair;
    landTake (pair.lender, pair.take);
    pair.sync();
    drawNote (pair.borrower, 90);
    pair.sync();
    // The three states the steps move between: lent notes with the take (21 notes), with take and
    // pencil note (22), and with the pencil note but no take (8).
    const auto withTake = joined (pair.lent, pair.take);
    const auto withEdit = joined (withTake, { 90 });
    const auto withNote = joined (pair.lent, { 90 });

    struct Step
    {
        const char* what;
        std::function<void (LinkedPair&)> act;
        std::vector<int> expected;
    };
    // The steps run in order on one pair, each starting from the notes and histories the previous
    // one left, so they can't be reordered or dropped singly. The last one undoes and redoes in
    // the borrower with no exchange in between: 90 goes and returns, and the take that the lender
    // has already undone must not return with it.
    const std::vector<Step> steps {
        { "undo in the lender takes its take back", [] (LinkedPair& p) { p.lender.sketchStore.undo(); }, withNote },
        { "redo in the lender", [] (LinkedPair& p) { p.lender.sketchStore.redo(); }, withEdit },
        { "undo in the borrower", [] (LinkedPair& p) { p.borrower.sketchStore.undo(); }, withTake },
        { "redo in the borrower", [] (LinkedPair& p) { p.borrower.sketchStore.redo(); }, withEdit },
        { "undo in the lender again", [] (LinkedPair& p) { p.lender.sketchStore.undo(); }, withNote },
        { "undo and redo in the borrower after it", [] (LinkedPair& p) { p.borrower.sketchStore.undo(); p.borrower.sketchStore.redo(); }, withNote },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.act (pair);
        // Exchanged after each step, so an undo or redo made on one side has to show up on both
        // before the next begins.
        pair.sync();
        EXPECT_EQ (pitchesOf (pair.lender.sketchStore), step.expected);
        EXPECT_EQ (pitchesOf (pair.borrower.sketchStore), step.expected);
    }
}

TEST (LinkedNotes, UndoAndRedoStepThroughTheOwnActionsOnlyAndKeepTheOthers)
{
    // Each instance's history holds what its musician did, and nothing that arrived from the
    // other: an undo takes back the own newest action alone, whatever came in since, and stops
    // at the first one. Both hold the same notes after every exchange.
    const LinkedPair shape;
    // The pair above is built for its pitch lists alone; the scenarios run on pairs of their own,
    // which hold the same values.
    const auto lent = shape.lent;
    const auto withTake = joined (lent, shape.take);
    const auto plus = [] (std::vector<int> a, std::vector<int> b) { return joined (std::move (a), b); };

    using Act = std::function<void (LinkedPair&)>;
    const Act lenderTake = [] (LinkedPair& p) { landTake (p.lender, p.take); };
    const Act borrowerTake = [] (LinkedPair& p) { landTake (p.borrower, p.take); };
    // The pitch is captured by value because the returned action is stored in the table and runs
    // long after this call has ended.
    const auto lenderPencil = [] (int pitch) { return Act ([pitch] (LinkedPair& p) { drawNote (p.lender, pitch); }); };
    const auto borrowerPencil = [] (int pitch) { return Act ([pitch] (LinkedPair& p) { drawNote (p.borrower, pitch); }); };
    // Finds the note by pitch and moves it by its id, keeping the start beat. The snapshot makes
    // the move one undo step on the side given.
    const auto moveIn = [] (VeltrancioAudioProcessor& side, int from, int to) {
        side.sketchStore.pushUndoSnapshot();
        for (const auto& n : side.sketchStore.getNotes())
            if (n.nn == from)
                side.sketchStore.moveNote (n.id, to, n.start);
    };
    // Deleting on one side while the other moves the same note is a case of its own: with 46
    // deleted in the borrower and moved to 56 in the lender, one exchange leaves 56 on both sides.
    // The borrower's undo then must not add a second copy, and the lender's undo turns 56 back
    // into 46.
    const auto deleteIn = [] (VeltrancioAudioProcessor& side, int pitch) {
        side.sketchStore.pushUndoSnapshot();
        for (const auto& n : side.sketchStore.getNotes())
            if (n.nn == pitch)
                side.sketchStore.removeNote (n.id);
    };
    // The inner capture copies the helper and both pitches into the action, so it doesn't depend
    // on anything local to this call.
    const auto borrowerMove = [moveIn] (int from, int to) { return Act ([=] (LinkedPair& p) { moveIn (p.borrower, from, to); }); };
    const auto lenderMove = [moveIn] (int from, int to) { return Act ([=] (LinkedPair& p) { moveIn (p.lender, from, to); }); };
    const auto lenderDelete = [deleteIn] (int pitch) { return Act ([=] (LinkedPair& p) { deleteIn (p.lender, pitch); }); };
    const auto borrowerDelete = [deleteIn] (int pitch) { return Act ([=] (LinkedPair& p) { deleteIn (p.borrower, pitch); }); };
    // Works on its own copy and removes every entry equal to the pitch: without (lent, 46) is 40
    // to 45, and the lent list stays whole for later rows.
    const auto without = [] (std::vector<int> a, int pitch) {
        std::erase (a, pitch);
        return a;
    };
    const Act lenderUndo = [] (LinkedPair& p) { p.lender.sketchStore.undo(); };
    // Also called with no own action left, where the notes have to stay as they are. After 90, the
    // lender's take and 91, two undos in the borrower remove 91 and then 90; a third leaves the
    // lent notes and the take.
    const Act borrowerUndo = [] (LinkedPair& p) { p.borrower.sketchStore.undo(); };
    const Act lenderRedo = [] (LinkedPair& p) { p.lender.sketchStore.redo(); };
    // Notes that arrive must leave the redo usable: 90 drawn and undone comes back by redo even
    // after a take came in. Once 91 is drawn instead, the same redo changes nothing.
    const Act borrowerRedo = [] (LinkedPair& p) { p.borrower.sketchStore.redo(); };

    struct Step
    {
        const char* what;
        Act act;
        /** Exchanged after the step, both then holding these; none: not exchanged yet. */
        std::optional<std::vector<int>> expected;
    };
    // Runs its steps in order on a single new pair, so a row's expected notes depend on all the
    // rows before it in the same scenario.
    struct Scenario
    {
        const char* what;
        std::vector<Step> steps;
    };
    // Expected lists are the full contents of both sides, not the change. In the scenario where a
    // lent-side note is moved, the lender draws 90 and the borrower makes it 92. The lender's undo
    // removes the note, the borrower's undo can't bring it back, and the lender's redo restores it
    // as 92, not 90, because the borrower's move still counts.
    const std::vector<Scenario> scenarios {
        { "a pencil note in the borrower while a take lands in the lender",
          { { "pencil note in the borrower", borrowerPencil (90), std::nullopt },
            { "take in the lender", lenderTake, plus (withTake, { 90 }) },
            { "undo in the borrower takes its note alone", borrowerUndo, withTake },
            { "undo in the borrower again", borrowerUndo, withTake },
            { "redo in the borrower", borrowerRedo, plus (withTake, { 90 }) },
            { "undo in the lender takes its take alone", lenderUndo, plus (lent, { 90 }) },
            { "undo in the lender again", lenderUndo, plus (lent, { 90 }) },
            { "redo in the lender", lenderRedo, plus (withTake, { 90 }) } } },
        { "pencil note, take, pencil note in the borrower, then undos and redos",
          { { "pencil note in the borrower", borrowerPencil (90), plus (lent, { 90 }) },
            { "take in the lender", lenderTake, plus (withTake, { 90 }) },
            { "second pencil note in the borrower", borrowerPencil (91), plus (withTake, { 90, 91 }) },
            { "undo in the borrower", borrowerUndo, plus (withTake, { 90 }) },
            { "undo in the borrower again keeps the take", borrowerUndo, withTake },
            { "a third undo in the borrower", borrowerUndo, withTake },
            { "undo in the lender", lenderUndo, lent },
            { "redo in the borrower", borrowerRedo, plus (lent, { 90 }) },
            { "redo in the borrower again", borrowerRedo, plus (lent, { 90, 91 }) },
            { "redo in the lender", lenderRedo, plus (withTake, { 90, 91 }) } } },
        { "take in the lender, pencil note in the borrower, undo in the lender, undos in the borrower",
          { { "take in the lender", lenderTake, withTake },
            { "pencil note in the borrower", borrowerPencil (90), plus (withTake, { 90 }) },
            { "undo in the lender", lenderUndo, plus (lent, { 90 }) },
            { "undo in the borrower", borrowerUndo, lent },
            { "second undo in the borrower", borrowerUndo, lent },
            { "third undo in the borrower", borrowerUndo, lent },
            { "fourth undo in the borrower", borrowerUndo, lent } } },
        { "take in the borrower, pencil note in the lender, undo in the borrower, undos in the lender",
          { { "take in the borrower", borrowerTake, withTake },
            { "pencil note in the lender", lenderPencil (90), plus (withTake, { 90 }) },
            { "undo in the borrower", borrowerUndo, plus (lent, { 90 }) },
            { "undo in the lender", lenderUndo, lent },
            { "second undo in the lender", lenderUndo, lent },
            { "third undo in the lender", lenderUndo, lent },
            { "fourth undo in the lender", lenderUndo, lent } } },
        { "a note the lender drew and the borrower moved leaves with the lender's undo, for good",
          { { "pencil note in the lender", lenderPencil (90), plus (lent, { 90 }) },
            { "the borrower moves it", borrowerMove (90, 92), plus (lent, { 92 }) },
            { "undo in the lender", lenderUndo, lent },
            { "undo in the borrower brings no note back", borrowerUndo, lent },
            { "undo in the borrower again", borrowerUndo, lent },
            { "redo in the lender", lenderRedo, plus (lent, { 92 }) } } },
        { "what arrives keeps the redo; an own action clears it",
          { { "pencil note in the borrower", borrowerPencil (90), plus (lent, { 90 }) },
            { "undo in the borrower", borrowerUndo, lent },
            { "take in the lender", lenderTake, withTake },
            { "redo in the borrower brings its note back", borrowerRedo, plus (withTake, { 90 }) },
            { "undo in the borrower", borrowerUndo, withTake },
            { "another pencil note in the borrower", borrowerPencil (91), plus (withTake, { 91 }) },
            { "redo in the borrower has nothing to bring", borrowerRedo, plus (withTake, { 91 }) } } },
        { "a note deleted in the borrower and moved in the lender comes back once on the borrower's undo",
          { { "the borrower deletes a note", borrowerDelete (46), std::nullopt },
            { "the lender moves it", lenderMove (46, 56), plus (without (lent, 46), { 56 }) },
            { "undo in the borrower gives it back as moved", borrowerUndo, plus (without (lent, 46), { 56 }) },
            { "undo in the lender takes the move back", lenderUndo, lent },
            { "redo in the borrower", borrowerRedo, lent },
            { "redo in the lender", lenderRedo, plus (without (lent, 46), { 56 }) } } },
        { "a note deleted in the lender and moved in the borrower comes back once on the lender's undo",
          { { "the lender deletes a note", lenderDelete (46), std::nullopt },
            { "the borrower moves it", borrowerMove (46, 56), plus (without (lent, 46), { 56 }) },
            { "undo in the lender gives it back as moved", lenderUndo, plus (without (lent, 46), { 56 }) },
            { "undo in the borrower takes the move back", borrowerUndo, lent } } },
        { "a note deleted and another drawn there at once stay through an undo here",
          { { "pencil note in the lender", lenderPencil (90), plus (lent, { 90 }) },
            { "the borrower deletes it", borrowerDelete (90), std::nullopt },
            { "and draws another", borrowerPencil (91), plus (lent, { 91 }) },
            { "undo in the lender keeps the drawn note", lenderUndo, plus (lent, { 91 }) },
            { "undo in the borrower takes its note", borrowerUndo, lent },
            { "redo in the borrower", borrowerRedo, plus (lent, { 91 }) } } },
        { "a note moved there while a take lands here and is undone keeps its move",
          { { "the borrower moves a lent note", borrowerMove (44, 54), std::nullopt },
            { "take in the lender", lenderTake, plus (without (withTake, 44), { 54 }) },
            { "undo in the lender takes the take alone", lenderUndo, plus (without (lent, 44), { 54 }) },
            { "undo in the borrower takes the move back", borrowerUndo, lent },
            { "redo in the lender", lenderRedo, withTake } } },
    };

    for (const auto& scenario : scenarios)
    {
        SCOPED_TRACE (scenario.what);
        // Built per scenario, so that no undo or redo history leaks from one into the next.
        LinkedPair pair;
        for (const auto& step : scenario.steps)
        {
            SCOPED_TRACE (step.what);
            step.act (pair);
            // The action has already run; just the exchange and the checks are put off. The next
            // step then acts while the two sides differ, as when the borrower deletes 90 and draws
            // 91 before the lender hears of either.
            if (! step.expected)
                continue;
            pair.sync();
            // The optional holds a value here, as the empty ones have left the loop body above. A
            // mismatch doesn't stop the scenario, so the first failure reported is the one to look
            // at; later ones may just follow from it.
            EXPECT_EQ (pitchesOf (pair.lender.sketchStore), *step.expected);
            EXPECT_EQ (pitchesOf (pair.borrower.sketchStore), *step.expected);
        }
    }
}

TEST (LinkedNotes, SavedStatesOfBothHoldTheSameNotesAndALoadReachesTheOther)
{
    LinkedPair pair;
    landTake (pair.lender, pair.take);
    drawNote (pair.borrower, 90);
    pair.sync();
    const auto expected = joined (joined (pair.lent, pair.take), { 90 });

    juce::MemoryBlock lenderState, borrowerState;
    pair.lender.getStateInformation (lenderState);
    pair.borrower.getStateInformation (borrowerState);
    // New and unlinked, so whatever notes they hold can have come from the saved bytes alone, not
    // from an exchange.
    VeltrancioAudioProcessor reopenedLender, reopenedBorrower;
    reopenedLender.setStateInformation (lenderState.getData(), (int) lenderState.getSize());
    reopenedBorrower.setStateInformation (borrowerState.getData(), (int) borrowerState.getSize());
    EXPECT_EQ (pitchesOf (reopenedLender.sketchStore), expected);
    EXPECT_EQ (pitchesOf (reopenedBorrower.sketchStore), expected);

    // A state loaded into either side while linked reaches the other.
    juce::MemoryBlock lenderAlone;
    {
        // Makes a state with notes found nowhere else in the pair. The instance ends with this
        // block; the saved bytes live on in the memory block outside it.
        VeltrancioAudioProcessor other;
        other.sketchStore.addNote (30, 0.0, 1.0);
        other.sketchStore.addNote (31, 1.0, 1.0);
        other.getStateInformation (lenderAlone);
    }
    pair.lender.setStateInformation (lenderAlone.getData(), (int) lenderAlone.getSize());
    pair.sync();
    // Exactly the two loaded notes: a load replaces what was there, on the other side too. Were it
    // merged like an edit, the 22 notes from before would still be here. The parentheses keep the
    // macro from splitting the braced list at its comma.
    EXPECT_EQ (pitchesOf (pair.borrower.sketchStore), (std::vector<int> { 30, 31 }));
    // Now the other way round, with the 22-note state saved earlier. A load into the borrower has
    // to win over the 30 and 31 that the lender holds, although the lender is the source of the
    // link.
    pair.borrower.setStateInformation (borrowerState.getData(), (int) borrowerState.getSize());
    pair.sync();
    EXPECT_EQ (pitchesOf (pair.lender.sketchStore), expected);
}
} // namespace linked_notes_sync_test
