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
    EXPECT_EQ (source.laneCopies, 2);
}

TEST (StoreSync, AnEditDuringTheCopyIsCopiedAgainNextTime)
{
    RollSketchCopy copy;
    FakeSource source;
    source.editDuringCopy = true;
    vt::roll::syncSketchCopy (copy, source);
    EXPECT_EQ (copy.notes.size(), 1u) << "the edit is in this copy";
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
