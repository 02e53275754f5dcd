// Two instances sharing notes through Link: whatever changes on either side reaches the
// other, and no exchange puts an older copy over notes the other side holds.
#include "core/VeltrancioAudioProcessor.h"
#include "support/SketchPitches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace linked_notes_sync_test
{
using vt::test::pitchesOf;

std::vector<int> range (int from, int count)
{
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        out.push_back (from + i);
    return out;
}

std::vector<int> joined (std::vector<int> a, const std::vector<int>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    std::sort (a.begin(), a.end());
    return a;
}

/** A take landing in the sketch as recorded notes do: one undo step, then one note each. */
void landTake (VeltrancioAudioProcessor& p, const std::vector<int>& pitches)
{
    p.sketchStore.pushUndoSnapshot();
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
    p.sketchStore.pushUndoSnapshot();
    p.sketchStore.addNote (pitch, 2.0, 1.0);
}

/** The lender with seven notes and a borrower that had one of its own. */
struct LinkedPair
{
    VeltrancioAudioProcessor lender, borrower;
    const std::vector<int> lent = range (40, 7);
    const std::vector<int> take = range (60, 14);

    LinkedPair()
    {
        for (const int pitch : lent)
            lender.sketchStore.addNote (pitch, (pitch - 40) * 1.0, 1.0);
        borrower.sketchStore.addNote (100, 0.0, 1.0);
        borrower.linkNotesFrom (&lender);
    }

    void sync() { borrower.syncNotesToLinkedInstance(); }
};

TEST (LinkedNotes, ATakeInTheLenderAndAnEditInTheBorrowerBothStay)
{
    // Whether the borrower's window exchanged the notes between the take and the edit or
    // only after both, the two instances end up holding the take and the edit.
    for (const bool syncBetween : { true, false })
    {
        SCOPED_TRACE (syncBetween ? "exchanged between" : "exchanged once, after both");
        LinkedPair pair;
        landTake (pair.lender, pair.take);
        if (syncBetween)
        {
            pair.sync();
            EXPECT_EQ (pitchesOf (pair.borrower.sketchStore), joined (pair.lent, pair.take))
                << "the take reaches the borrower";
        }
        drawNote (pair.borrower, 90);
        pair.sync();
        const auto expected = joined (joined (pair.lent, pair.take), { 90 });
        EXPECT_EQ (pitchesOf (pair.lender.sketchStore), expected);
        EXPECT_EQ (pitchesOf (pair.borrower.sketchStore), expected);

        // At rest: another exchange changes nothing on either side.
        const auto lenderUndo = pair.lender.sketchStore.getUndoDepth();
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
        if (n.nn == 41)
            pair.lender.sketchStore.moveNote (n.id, 51, n.start);
        if (n.nn == 42)
            pair.lender.sketchStore.removeNote (n.id);
    }
    pair.borrower.sketchStore.pushUndoSnapshot();
    for (const auto& n : pair.borrower.sketchStore.getNotes())
        if (n.nn == 46)
            pair.borrower.sketchStore.removeNote (n.id);
    pair.borrower.sketchStore.addNote (91, 3.0, 1.0);
    pair.sync();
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
    const auto withTake = joined (pair.lent, pair.take);
    const auto withEdit = joined (withTake, { 90 });

    struct Step
    {
        const char* what;
        std::function<void (LinkedPair&)> act;
        std::vector<int> expected;
    };
    const std::vector<Step> steps {
        { "undo in the lender takes the borrower's note back", [] (LinkedPair& p) { p.lender.sketchStore.undo(); }, withTake },
        { "redo in the lender", [] (LinkedPair& p) { p.lender.sketchStore.redo(); }, withEdit },
        { "undo in the borrower", [] (LinkedPair& p) { p.borrower.sketchStore.undo(); }, withTake },
        { "redo in the borrower", [] (LinkedPair& p) { p.borrower.sketchStore.redo(); }, withEdit },
        { "undo in the lender again", [] (LinkedPair& p) { p.lender.sketchStore.undo(); }, withTake },
        { "undo and redo in the borrower after it", [] (LinkedPair& p) { p.borrower.sketchStore.undo(); p.borrower.sketchStore.redo(); }, withTake },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.act (pair);
        pair.sync();
        EXPECT_EQ (pitchesOf (pair.lender.sketchStore), step.expected);
        EXPECT_EQ (pitchesOf (pair.borrower.sketchStore), step.expected);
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
    VeltrancioAudioProcessor reopenedLender, reopenedBorrower;
    reopenedLender.setStateInformation (lenderState.getData(), (int) lenderState.getSize());
    reopenedBorrower.setStateInformation (borrowerState.getData(), (int) borrowerState.getSize());
    EXPECT_EQ (pitchesOf (reopenedLender.sketchStore), expected);
    EXPECT_EQ (pitchesOf (reopenedBorrower.sketchStore), expected);

    // A state loaded into either side while linked reaches the other.
    juce::MemoryBlock lenderAlone;
    {
        VeltrancioAudioProcessor other;
        other.sketchStore.addNote (30, 0.0, 1.0);
        other.sketchStore.addNote (31, 1.0, 1.0);
        other.getStateInformation (lenderAlone);
    }
    pair.lender.setStateInformation (lenderAlone.getData(), (int) lenderAlone.getSize());
    pair.sync();
    EXPECT_EQ (pitchesOf (pair.borrower.sketchStore), (std::vector<int> { 30, 31 }));
    pair.borrower.setStateInformation (borrowerState.getData(), (int) borrowerState.getSize());
    pair.sync();
    EXPECT_EQ (pitchesOf (pair.lender.sketchStore), expected);
}
} // namespace linked_notes_sync_test
