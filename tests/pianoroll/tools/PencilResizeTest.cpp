/*
 * Drives the roll with simulated presses, drags and releases on note edges and checks what ends up
 * in the store. Each test places notes through the fixture, aims by beat and pitch with xAt and
 * yAt, then compares starts, lengths and undo depth. Pitch curves are written straight to the
 * store, so syncFromStore has to run before the gesture for the roll to work with them.
 */
#include "PointerTestSupport.h"

using namespace vt::test;

TEST (PencilResize, TouchingNotesSplitTheSharedEdgeAtItsMiddle)
{
    // Both presses land one pixel from beat 2. On the left the first note's end is taken and goes
    // to 2.5, overlapping the second note, which stays put. On the right the second note's start
    // is taken, leaving 3.0 - 2.5 = 0.5 beats.
    for (const bool leftOfMiddle : { true, false })
    {
        PointerFixture f;
        const int first = f.addNote (60, 1.0, 1.0);
        const int second = f.addNote (60, 2.0, 1.0);
        const float edge = f.xAt (2.0) + (leftOfMiddle ? -1.0f : 1.0f);
        f.press (edge, f.yAt (60));
        f.drag (f.xAt (2.5), f.yAt (60));
        f.release (f.xAt (2.5), f.yAt (60));
        if (leftOfMiddle)
        {
            EXPECT_DOUBLE_EQ (f.stored (first).len, 1.5);
            EXPECT_DOUBLE_EQ (f.stored (second).start, 2.0);
        }
        else
        {
            EXPECT_DOUBLE_EQ (f.stored (first).len, 1.0);
            EXPECT_DOUBLE_EQ (f.stored (second).start, 2.5);
            EXPECT_DOUBLE_EQ (f.stored (second).len, 0.5);
        }
    }
}

TEST (PencilResize, TrimmingStopsASixtyFourthBeforeTheEnd)
{
    PointerFixture f;
    f.roll.zoomX = 4.0f; // 60 px per beat: beat 5 is on screen
    const int id = f.addNote (60, 2.0, 1.0);
    f.press (f.xAt (2.0), f.yAt (60));
    // The pointer goes two beats past the note's end at 3.0. The end stays fixed and the start
    // stops at 2.984375, so the length cannot reach zero or turn negative.
    f.drag (f.xAt (5.0), f.yAt (60));
    f.release (f.xAt (5.0), f.yAt (60));
    EXPECT_NEAR (f.stored (id).start, 3.0 - 1.0 / 64.0, 1e-9);
    EXPECT_NEAR (f.stored (id).len, 1.0 / 64.0, 1e-9);
    EXPECT_EQ (f.roll.isResizingNote, false);
}

TEST (PencilResize, EndResizeSnapsTheEndAndPushesOneUndoStep)
{
    PointerFixture f;
    const int id = f.addNote (60, 1.0, 1.0);
    const auto depth = f.store.getUndoDepth();
    f.press (f.xAt (2.0) - 1.0f, f.yAt (60));
    f.drag (f.xAt (2.9), f.yAt (60));
    // A second step within the same press must not add a second undo step. The end at 3.37 snaps
    // to 3.375, and 3.375 - 1.0 gives the expected length.
    f.drag (f.xAt (3.37), f.yAt (60));
    f.release (f.xAt (3.37), f.yAt (60));
    EXPECT_NEAR (f.stored (id).len, 2.375, 1e-9);
    EXPECT_NEAR (f.roll.lastNoteLength, 2.375, 1e-9);
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1);
    f.store.undo();
    EXPECT_DOUBLE_EQ (f.stored (id).len, 1.0);
}

TEST (PencilResize, EndKnobClickAddsAQuarterNoteUndoneByOneUndo)
{
    PointerFixture f;
    f.roll.zoomX = 4.0f; // 60 px per beat
    const int id = f.addNote (60, 1.0, 1.0);
    f.store.insertPitchPoint (id, 0.0, 0.0);
    f.store.insertPitchPoint (id, 1.0, 0.0);
    f.roll.syncFromStore();
    f.roll.activeNoteId = id;
    // The knob is aimed at 12 px past the note's end, 0.2 beats at this zoom, and on the note's
    // own row because the curve ends at offset 0.
    const float knobX = f.xAt (2.0) + 12.0f, knobY = f.yAt (60);
    f.click (knobX, knobY);
    ASSERT_EQ (f.store.getNumNotes(), 2u);
    const auto added = f.store.getNotes().back();
    EXPECT_DOUBLE_EQ (added.len, 0.25);
    EXPECT_EQ (f.roll.activeNoteId, added.id);
    f.store.undo();
    EXPECT_EQ (f.store.getNumNotes(), 1u);
}

TEST (PencilResize, TailOfAnEarlyEndingCurveResizesAndTheCurveReachesTheNewEnd)
{
    PointerFixture f;
    const int id = f.addNote (60, 1.0, 2.0);
    f.store.setPitchCurve (id, { { 0.0, 0.0 }, { 0.5, 2.0 } });
    f.roll.syncFromStore();
    f.press (f.xAt (2.3), f.yAt (60) - 2.0f * f.roll.getRowHeight()); // 0.65 of the note, on the held curve
    EXPECT_TRUE (f.roll.isResizingNote);
    f.drag (f.xAt (5.0), f.yAt (60));
    f.release (f.xAt (5.0), f.yAt (60));
    const auto n = f.stored (id);
    EXPECT_DOUBLE_EQ (n.len, 4.0);
    ASSERT_FALSE (n.PP.empty());
    EXPECT_DOUBLE_EQ (n.PP.back().t, 1.0);
    EXPECT_NEAR (n.PP.back().value, 2.0, 1e-9);
}

TEST (PencilResize, AGroupResizeOrTrimIsOneStoreChangePerStepAndOneUndo)
{
    struct Case { const char* name; bool trim; };
    for (const auto& c : { Case { "end resize", false }, Case { "start trim", true } })
    {
        SCOPED_TRACE (c.name);
        PointerFixture f;
        const int a = f.addNote (60, 1.0, 1.0);
        const int b = f.addNote (64, 1.0, 1.0);
        const int third = f.addNote (67, 1.0, 1.0);
        f.roll.selectedNoteIds = { a, b, third };
        f.roll.activeNoteId = a;
        const auto depth = f.store.getUndoDepth();
        const float edge = c.trim ? f.xAt (1.0) + 1.0f : f.xAt (2.0) - 1.0f;
        f.press (edge, f.yAt (60));
        // Read after the press, so the count covers the drag steps alone.
        const auto before = f.store.getChangeCounter();
        f.drag (f.xAt (c.trim ? 1.5 : 2.5), f.yAt (60));
        EXPECT_EQ (f.store.getChangeCounter(), before + 1) << "one store change for three notes";
        f.drag (f.xAt (c.trim ? 1.75 : 2.75), f.yAt (60));
        EXPECT_EQ (f.store.getChangeCounter(), before + 2);
        f.release (f.xAt (c.trim ? 1.75 : 2.75), f.yAt (60));
        for (const int id : { a, b, third })
        {
            // A trim keeps the end at 2.0, so a start of 1.75 leaves 0.25. An end resize keeps the
            // start at 1.0, so an end of 2.75 leaves 1.75.
            EXPECT_NEAR (f.stored (id).start, c.trim ? 1.75 : 1.0, 1e-9);
            EXPECT_NEAR (f.stored (id).len, c.trim ? 0.25 : 1.75, 1e-9);
        }
        EXPECT_EQ (f.store.getUndoDepth(), depth + 1);
        f.store.undo();
        for (const int id : { a, b, third })
            EXPECT_NEAR (f.stored (id).len, 1.0, 1e-9);
    }
}
