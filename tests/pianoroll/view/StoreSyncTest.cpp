/*
 * Checks how a view's own copy of the notes and lanes keeps in step with the store. A sync
 * compares the store's change counters, one for notes and one for lanes, with the values it last
 * saw, and returns whether it copied anything. Most tests drive it with a fake store whose
 * counters are moved by hand; the last takes a real store and roll through edits, an undo and a
 * new lane.
 */
#include "pianoroll/RollTestSupport.h"
#include "pianoroll/view/RollSketchCopy.h"

#include <gtest/gtest.h>

namespace
{
/** A store stand-in that counts copies and can land an edit in the middle of one. */
struct FakeSource
{
    std::int64_t counter = 0;
    std::int64_t laneCounter = 0;
    int noteCopies = 0;
    int laneCopies = 0;
    bool editDuringCopy = false;
    std::vector<NoteData> storeNotes;

    std::int64_t changeCounter() const { return counter; }
    std::int64_t laneChangeCounter() const { return laneCounter; }
    std::vector<NoteData> copyNotes()
    {
        ++noteCopies;
        // The edit lands once and before the return, so the returned notes hold it while the
        // counter has already moved past the value the sync read.
        if (editDuringCopy)
        {
            editDuringCopy = false;
            storeNotes.emplace_back();
            ++counter;
        }
        return storeNotes;
    }
    std::vector<CCLane> copyLanes()
    {
        ++laneCopies;
        return {};
    }
};
} // namespace

TEST (StoreSync, CopiesOnlyWhenTheCounterMoved)
{
    RollSketchCopy copy;
    FakeSource source;
    EXPECT_TRUE (vt::roll::syncSketchCopy (copy, source)) << "a new copy always copies first";
    EXPECT_FALSE (vt::roll::syncSketchCopy (copy, source));
    EXPECT_EQ (source.noteCopies, 1);

    source.laneCounter++;
    EXPECT_TRUE (vt::roll::syncSketchCopy (copy, source));
    EXPECT_EQ (source.noteCopies, 1) << "a lane edit copies the lanes only";
    // One lane copy came from the first sync, which takes both parts, and one from this lane edit.
    EXPECT_EQ (source.laneCopies, 2);
}

// Painters keep pictures of the notes by this number: every way the notes change must move
// it, and nothing else may (a frame would then repaint what it could copy).
TEST (StoreSync, TheNotesRevisionMovesWithEveryChangeOfTheNotesOnly)
{
    RollSketchCopy copy;
    FakeSource source;
    const auto r0 = copy.notesRevision();
    vt::roll::syncSketchCopy (copy, source);
    const auto r1 = copy.notesRevision();
    EXPECT_GT (r1, r0) << "a copy from the store";
    vt::roll::syncSketchCopy (copy, source);
    source.laneCounter++;
    vt::roll::syncSketchCopy (copy, source);
    EXPECT_EQ (copy.notesRevision(), r1) << "nothing copied, or only lanes";
    copy.editRollNotes ([] (std::vector<NoteData>& notes) { notes.emplace_back(); });
    const auto r2 = copy.notesRevision();
    EXPECT_GT (r2, r1) << "an edit in place";
    // An empty replacement counts as a change too.
    copy.setRollNotes ({});
    EXPECT_GT (copy.notesRevision(), r2) << "a replacement";
    EXPECT_TRUE (copy.notes.empty());
}

TEST (StoreSync, AnEditDuringTheCopyIsCopiedAgainNextTime)
{
    RollSketchCopy copy;
    FakeSource source;
    source.editDuringCopy = true;
    vt::roll::syncSketchCopy (copy, source);
    EXPECT_EQ (copy.notes.size(), 1u) << "the edit is in this copy";
    // The first sync reads 0 and keeps it although the copy moves the counter to 1. The second
    // finds 1 against 0 and copies again; the third finds 1 against 1 and does not. Keeping a
    // value read after the copy could hide an edit that landed once the notes were taken.
    EXPECT_EQ (copy.lastSeenChangeCount, 0) << "the counter read before the copy is kept";
    vt::roll::syncSketchCopy (copy, source);
    EXPECT_EQ (source.noteCopies, 2);
    vt::roll::syncSketchCopy (copy, source);
    EXPECT_EQ (source.noteCopies, 2);
}

TEST (StoreSync, RollFollowsEditsUndoAndLanes)
{
    vt::test::RollFixture f;
    f.store.addNote (60, 0.0, 1.0);
    EXPECT_TRUE (f.roll.syncFromStore());
    EXPECT_FALSE (f.roll.syncFromStore());
    ASSERT_EQ (f.roll.notes.size(), 1u);

    // The snapshot is taken before the second note is added, so the undo returns to one note,
    // which the roll shows only after another sync.
    f.store.pushUndoSnapshot();
    f.store.addNote (64, 1.0, 1.0);
    f.roll.syncFromStore();
    EXPECT_EQ (f.roll.notes.size(), 2u);
    f.store.undo();
    f.roll.syncFromStore();
    EXPECT_EQ (f.roll.notes.size(), 1u);

    f.store.addLane (74, "Slide");
    EXPECT_TRUE (f.roll.syncFromStore());
    EXPECT_EQ (f.roll.ccLanes.size(), 1u);
}
