/*
 * Checks dragging the stretch between two neighbouring points of a note's pitch curve. Two tests
 * call the segment function directly with beats and values; the others press on a note's curve
 * through the roll and read the result from the store. A press also starts a hold, and once it has
 * lasted long enough the gesture becomes a move of the whole note. The tests advance a fake clock
 * and then call the check themselves, in that order, so no real time passes.
 */
#include "PointerTestSupport.h"

#include "pianoroll/tools/SegmentDrag.h"

using namespace vt::test;

TEST (SegmentDrag, DraggedPastANeighbourKeepsEveryPointSorted)
{
    vt::roll::SegmentDragInput in;
    in.noteStart = 2.0;
    in.noteLength = 4.0;
    // Point times are fractions of the note: 0.25 of 4 beats after beat 2 is beat 3, and the shift
    // of 1.5 takes it to 4.5.
    in.curve = { { 0.0, 0.0 }, { 0.25, 1.0 }, { 0.5, 2.0 }, { 0.75, 3.0 }, { 1.0, 4.0 } };
    in.first = 1;
    in.second = 2;
    in.deltaBeats = 1.5; // both points jump past the point at 0.75 (beat 5)
    in.valueA = 7.0;
    in.valueB = 8.0;
    const auto out = vt::roll::dragSegment (in);
    ASSERT_EQ (out.curve.size(), 5u);
    EXPECT_DOUBLE_EQ (out.start, 2.0);
    EXPECT_DOUBLE_EQ (out.length, 4.0);
    std::vector<double> values;
    for (size_t i = 0; i < out.curve.size(); ++i)
    {
        values.push_back (out.curve[i].value);
        if (i > 0)
        {
            // Equal times are allowed; a step backwards is not.
            EXPECT_LE (out.curve[i - 1].t, out.curve[i].t);
        }
    }
    // Beats 2, 4.5 (moved), 5.5 (moved), 5, 6: the moved pair straddles the point at beat 5.
    EXPECT_EQ (values, (std::vector<double> { 0.0, 7.0, 3.0, 8.0, 4.0 }));
}

TEST (SegmentDrag, MovingTheFirstSegmentRespansTheNoteBothWays)
{
    for (const double delta : { -1.0, 0.5 })
    {
        vt::roll::SegmentDragInput in;
        in.noteStart = 2.0;
        in.noteLength = 2.0;
        in.curve = { { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 1.0 } };
        in.first = 0;
        in.second = 1;
        in.deltaBeats = delta;
        in.valueA = 0.0;
        in.valueB = 1.0;
        const auto out = vt::roll::dragSegment (in);
        EXPECT_DOUBLE_EQ (out.start, 2.0 + delta) << "the start follows the first point";
        // The last point is not part of the segment, so beat 4 holds still and the length absorbs
        // the shift: 3 beats for -1.0, 1.5 beats for 0.5.
        EXPECT_DOUBLE_EQ (out.start + out.length, 4.0);
        // The times are scaled to the new span, so the first point is at 0 again even though its
        // beat moved.
        EXPECT_DOUBLE_EQ (out.curve.front().t, 0.0);
    }
}

TEST (SegmentDrag, DragOnACurvedNoteMovesTheSegmentInOneChangePerStep)
{
    PointerFixture f;
    const int id = f.addNote (60, 1.0, 2.0);
    f.store.setPitchCurve (id, { { 0.0, 0.0 }, { 0.5, 0.0 }, { 1.0, 0.0 } });
    f.roll.syncFromStore();
    const auto depth = f.store.getUndoDepth();
    // Beat 2.5 is 75 % of a note from 1 to 3, so the press takes the segment between the second
    // and third points.
    f.press (f.xAt (2.5), f.yAt (60));
    EXPECT_TRUE (f.roll.segmentDrag);
    // Read after the press, so that the difference below covers the drag step alone.
    const auto before = f.store.getChangeCounter();
    // Smaller y is higher pitch; two rows up is two semitones.
    f.drag (f.xAt (2.5), f.yAt (60) - 2.0f * f.roll.getRowHeight());
    EXPECT_EQ (f.store.getChangeCounter(), before + 1);
    f.release (f.xAt (2.5), f.yAt (60) - 2.0f * f.roll.getRowHeight());
    const auto n = f.stored (id);
    ASSERT_EQ (n.PP.size(), 3u);
    EXPECT_DOUBLE_EQ (n.PP[0].value, 0.0);
    EXPECT_DOUBLE_EQ (n.PP[1].value, 2.0);
    EXPECT_DOUBLE_EQ (n.PP[2].value, 2.0);
    EXPECT_EQ (n.nn, 60) << "the note itself stays";
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1) << "one undo step for the gesture";
}

TEST (SegmentDrag, BeyondTheBendRangeStopsAndSaysSo)
{
    PointerFixture f;
    f.roll.zoomY = 8.0f;
    const int id = f.addNote (40, 1.0, 2.0);
    f.store.setPitchCurve (id, { { 0.0, 0.0 }, { 1.0, 0.0 } });
    f.roll.syncFromStore();
    f.roll.scrollY = 70.0f;
    f.press (f.xAt (2.0), f.yAt (40));
    f.drag (f.xAt (2.0), f.yAt (40) - 60.0f * f.roll.getRowHeight());
    // The drag asks for 60 semitones, and the value stops at 48.
    EXPECT_DOUBLE_EQ (f.stored (id).PP[0].value, 48.0);
    EXPECT_EQ (f.roll.hoverHintText, "Max pitch bend range reached (+/-48st)");
}

TEST (SegmentDrag, AHoldTurnsTheSegmentPressIntoAMoveOfTheWholeNote)
{
    PointerFixture f;
    const int id = f.addNote (60, 1.0, 2.0);
    f.store.setPitchCurve (id, { { 0.0, 0.0 }, { 1.0, 0.0 } });
    f.roll.syncFromStore();
    f.press (f.xAt (2.0), f.yAt (60));
    // One millisecond short of the 250 at which this unmoved press turns into a move.
    f.world->nowMs += 249;
    f.roll.timerCallback();
    EXPECT_TRUE (f.roll.segmentHoldPending);
    f.world->nowMs += 1;
    f.roll.timerCallback();
    EXPECT_FALSE (f.roll.segmentHoldPending);
    f.drag (f.xAt (2.0), f.yAt (60) - f.roll.getRowHeight());
    EXPECT_EQ (f.stored (id).nn, 61);
    // The row changed and the curve did not, which tells a moved note from a bent one.
    EXPECT_DOUBLE_EQ (f.stored (id).PP[0].value, 0.0);
}

TEST (SegmentDrag, ASixHundredMillisecondHoldTakesBackTheBendAndMovesTheNote)
{
    PointerFixture f;
    const int id = f.addNote (60, 1.0, 2.0);
    f.store.setPitchCurve (id, { { 0.0, 0.0 }, { 1.0, 0.0 } });
    f.roll.syncFromStore();
    const auto depth = f.store.getUndoDepth();
    f.press (f.xAt (2.0), f.yAt (60));
    f.drag (f.xAt (2.0), f.yAt (60) - 2.0f, ctrl); // within 3 px: bends, the hold stays pending
    // Without a real bend here, the later check that the hold takes it back would prove nothing.
    ASSERT_NE (f.stored (id).PP[0].value, 0.0);
    f.world->nowMs += 599;
    f.roll.checkSegmentHold();
    EXPECT_TRUE (f.roll.segmentHoldPending);
    f.world->nowMs += 1;
    f.roll.checkSegmentHold();
    EXPECT_FALSE (f.roll.segmentHoldPending);
    EXPECT_FALSE (f.roll.segmentDrag);
    EXPECT_TRUE (f.roll.selectAllActive);
    EXPECT_DOUBLE_EQ (f.stored (id).PP[0].value, 0.0) << "the bend edits vanish";
    f.drag (f.xAt (2.0), f.yAt (60) - f.roll.getRowHeight());
    f.release (f.xAt (2.0), f.yAt (60) - f.roll.getRowHeight());
    EXPECT_EQ (f.stored (id).nn, 61) << "the drag moves the whole note";
    EXPECT_DOUBLE_EQ (f.stored (id).PP[0].value, 0.0);
    // The withdrawn bend and the move that replaced it share one undo step, so the single undo
    // below returns to pitch 60.
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1);
    f.store.undo();
    EXPECT_EQ (f.stored (id).nn, 60);
}

TEST (SegmentDrag, AHoldWithoutAnyEditUndoesNothingThatCameBefore)
{
    PointerFixture f;
    const int id = f.addNote (60, 1.0, 2.0);
    // Makes the curve edit below undoable. If the hold undid a step without having made an edit
    // itself, it would remove this curve, and the 0.5 checked later would be gone.
    f.store.pushUndoSnapshot();
    f.store.setPitchCurve (id, { { 0.0, 0.0 }, { 1.0, 0.5 } }); // an earlier, unrelated edit
    f.roll.syncFromStore();
    f.press (f.xAt (2.0), f.yAt (60));
    f.world->nowMs += 600;
    f.roll.checkSegmentHold();
    EXPECT_FALSE (f.roll.segmentHoldPending);
    EXPECT_DOUBLE_EQ (f.stored (id).PP[1].value, 0.5);
    f.release (f.xAt (2.0), f.yAt (60));
}
