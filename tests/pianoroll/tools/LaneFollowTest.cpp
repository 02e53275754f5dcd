/*
 * Checks that points of a locked CC lane travel with the notes above them when those are dragged
 * in time. LaneFixture prepares the lane and its points; the tests add notes, drag them with the
 * Select tool or the pencil, and read the point times back from the store. Notes and points have
 * to move by the same offset and share one undo step.
 */
#include "PointerTestSupport.h"

using namespace vt::test;

namespace
{
/** A locked CC lane with points at beats 1.0, 1.5 (under a note at 1..2) and 6.0 (under none). */
struct LaneFixture : PointerFixture
{
    LaneFixture()
    {
        lane = store.addLane (74, "Brightness");
        for (const double t : { 1.0, 1.5, 6.0 })
            store.addLanePoint (lane, t, 0.5);
        roll.activeCcLaneId = lane;
        roll.ccLaneLock = true;
        roll.syncFromStore();
    }

    // Read from the store, not from the roll's view of it; if the lane is gone the list is empty.
    std::vector<double> laneTimes() const
    {
        std::vector<double> out;
        if (const auto l = store.findLane (lane))
            for (const auto& p : l->CCP)
                out.push_back (p.t);
        return out;
    }

    int lane = -1;
};
} // namespace

TEST (LaneFollow, SelectGroupMoveCarriesThePointsUnderTheNotesAsOneUndoStep)
{
    LaneFixture f;
    f.roll.selectTool (RollTool::select);
    const int a = f.addNote (60, 1.0, 1.0), b = f.addNote (64, 3.0, 1.0);
    f.roll.selectedNoteIds = { a, b };
    f.press (f.xAt (1.5), f.yAt (60));
    f.drag (f.xAt (2.5), f.yAt (60));
    // The second drag is two beats from the press. Adding up the offsets of both events would
    // carry the first point to 4.0 instead of 3.0.
    f.drag (f.xAt (3.5), f.yAt (60));
    f.release (f.xAt (3.5), f.yAt (60));
    EXPECT_DOUBLE_EQ (f.stored (a).start, 3.0);
    EXPECT_EQ (f.laneTimes(), (std::vector<double> { 3.0, 3.5, 6.0 })) << "moved by the notes' offset, once";
    // An absolute count, so it holds only while the fixture's own setup leaves no undo steps.
    EXPECT_EQ (f.store.getUndoDepth(), 1u);

    f.store.undo();
    f.roll.syncFromStore();
    EXPECT_DOUBLE_EQ (f.stored (a).start, 1.0);
    EXPECT_EQ (f.laneTimes(), (std::vector<double> { 1.0, 1.5, 6.0 })) << "notes and lane come back together";
}

TEST (LaneFollow, PointsStopAtBeatZeroAsABlockAndReturnWhenTheDragComesBack)
{
    LaneFixture f;
    f.roll.selectTool (RollTool::select);
    const int a = f.addNote (60, 0.5, 1.0), b = f.addNote (64, 1.0, 1.0);
    f.roll.selectedNoteIds = { a, b };
    f.press (f.xAt (1.2), f.yAt (60));
    // The earliest note starts at 0.5, so the whole group moves by -0.5 instead of -2. The point
    // at 1.0 lies under both notes and must still move once.
    f.drag (f.xAt (-0.8), f.yAt (60)); // two beats left
    EXPECT_DOUBLE_EQ (f.stored (a).start, 0.0);
    EXPECT_EQ (f.laneTimes(), (std::vector<double> { 0.5, 1.0, 6.0 })) << "only as far as the earliest note could go";
    // Back at the press position the offset is zero, and the points regain their original times
    // although the move had been cut short.
    f.drag (f.xAt (1.2), f.yAt (60));
    f.release (f.xAt (1.2), f.yAt (60));
    EXPECT_EQ (f.laneTimes(), (std::vector<double> { 1.0, 1.5, 6.0 }));
}

TEST (LaneFollow, UnlockedLaneOrPitchOnlyMoveLeavesThePoints)
{
    LaneFixture f;
    f.roll.selectTool (RollTool::select);
    const int a = f.addNote (60, 1.0, 1.0);
    // A second note at the same time makes this a group move.
    f.roll.selectedNoteIds = { a, f.addNote (62, 1.0, 1.0) };
    f.press (f.xAt (1.5), f.yAt (60));
    f.drag (f.xAt (1.5), f.yAt (57)); // rows only
    f.release (f.xAt (1.5), f.yAt (57));
    EXPECT_EQ (f.stored (a).nn, 57);
    EXPECT_EQ (f.laneTimes(), (std::vector<double> { 1.0, 1.5, 6.0 }));

    // The notes still lie over the points at 1.0 and 1.5, so only the lock decides that these stay
    // behind.
    f.roll.ccLaneLock = false;
    f.press (f.xAt (1.5), f.yAt (57));
    f.drag (f.xAt (3.5), f.yAt (57));
    f.release (f.xAt (3.5), f.yAt (57));
    EXPECT_DOUBLE_EQ (f.stored (a).start, 3.0);
    EXPECT_EQ (f.laneTimes(), (std::vector<double> { 1.0, 1.5, 6.0 }));
}

TEST (LaneFollow, PencilMoveCarriesThePointsAndItsCopiesDoNot)
{
    LaneFixture f;
    // No tool is chosen here: the test relies on the fixture starting with the pencil.
    const int a = f.addNote (60, 1.0, 1.0);
    f.press (f.xAt (1.5), f.yAt (60));
    f.drag (f.xAt (3.5), f.yAt (60));
    f.release (f.xAt (3.5), f.yAt (60));
    EXPECT_DOUBLE_EQ (f.stored (a).start, 3.0);
    EXPECT_EQ (f.laneTimes(), (std::vector<double> { 3.0, 3.5, 6.0 }));
    EXPECT_EQ (f.store.getUndoDepth(), 1u);

    // A Shift drag makes copies; the originals (and the lane under them) stay.
    f.press (f.xAt (3.5), f.yAt (60), shift);
    f.drag (f.xAt (5.5), f.yAt (60), shift);
    f.release (f.xAt (5.5), f.yAt (60), shift);
    EXPECT_EQ (f.store.getNumNotes(), 2u);
    EXPECT_EQ (f.laneTimes(), (std::vector<double> { 3.0, 3.5, 6.0 }));
}
