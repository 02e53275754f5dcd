/*
 * Tests that an Alt press adds a pitch point, either on a note or beside the active one. The tests
 * store a note, send pointer events to the roll and read the stored curve back. A note without a
 * curve first gets points at both ends, so a point placed inside it lands at index 1.
 */
#include "PointerTestSupport.h"

using namespace vt::test;

TEST (PointPlacement, AltPressOnANotePlacesASnappedPointAndSelectsIt)
{
    PointerFixture f;
    const int id = f.addNote (60, 1.0, 2.0);
    f.roll.pitchSnapOn = false; // the value follows the pointer within the note's row
    const auto depth = f.store.getUndoDepth();
    // Beat 2.02 snaps to 2.0 (t 0.5); 8 px above the row's centre.
    f.press (f.xAt (2.02), f.yAt (60) - 8.0f, alt);
    f.release (f.xAt (2.02), f.yAt (60) - 8.0f, alt);
    const auto n = f.stored (id);
    ASSERT_EQ (n.PP.size(), 3u) << "the curve's ends came first";
    EXPECT_DOUBLE_EQ (n.PP[1].t, 0.5);
    EXPECT_NEAR (n.PP[1].value, 8.0 / f.roll.getRowHeight(), 1e-6);
    EXPECT_EQ (n.start, 1.0) << "the note did not move";
    EXPECT_EQ (f.roll.selectedPoints, (std::set<std::pair<int, int>> { { id, 1 } }));
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1);
    f.store.undo();
    EXPECT_TRUE (f.stored (id).PP.empty());

    // The undo changed the store, so the roll has to reload before the next press.
    f.roll.syncFromStore();
    f.roll.pitchSnapOn = true;
    // 8 px is about 0.36 of a 22 px row, which rounds to 0.
    f.click (f.xAt (2.02), f.yAt (60) - 8.0f, alt);
    EXPECT_DOUBLE_EQ (f.stored (id).PP[1].value, 0.0) << "pitch snapping rounds to whole semitones";
}

TEST (PointPlacement, AltShiftPlacesUnsnappedAndGoesOnAsAShiftPress)
{
    PointerFixture f;
    const int id = f.addNote (60, 1.0, 2.0);
    f.press (f.xAt (2.2), f.yAt (60), alt.withFlags (juce::ModifierKeys::altModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_TRUE (f.roll.duplicateArmed);
    f.release (f.xAt (2.2), f.yAt (60));
    ASSERT_EQ (f.stored (id).PP.size(), 3u);
    // (2.2 - 1.0) / 2.0 = 0.6. The tolerance allows for the beat's trip through float pixels.
    EXPECT_NEAR (f.stored (id).PP[1].t, 0.6, 1e-5);
}

TEST (PointPlacement, AltPressBesideTheActiveNoteExtendsItToThePoint)
{
    PointerFixture f;
    const int id = f.addNote (60, 1.0, 1.0);
    f.roll.activeNoteId = id;
    f.press (f.xAt (3.0), f.yAt (62), alt);
    f.release (f.xAt (3.0), f.yAt (62), alt);
    EXPECT_EQ (f.store.getNumNotes(), 1u) << "no note added";
    const auto n = f.stored (id);
    EXPECT_DOUBLE_EQ (n.len, 2.0);
    bool found = false;
    // Looks for the point by time and value, so the test does not depend on how many points the
    // extension adds.
    for (const auto& p : n.PP)
        found = found || (std::abs (p.t - 1.0) < 1e-9 && p.value == 2.0);
    EXPECT_TRUE (found) << "a point at the new end, two semitones up";
}

TEST (PointPlacement, ADragOfEightPixelsEndsThePlacement)
{
    PointerFixture f;
    f.addNote (60, 1.0, 2.0);
    f.press (f.xAt (2.0), f.yAt (60), alt);
    // 5 px keeps the placement going; 9 px from the press passes the limit and ends it.
    f.drag (f.xAt (2.0) + 5.0f, f.yAt (60), alt);
    EXPECT_TRUE (f.roll.addingPoint);
    f.drag (f.xAt (2.0) + 9.0f, f.yAt (60), alt);
    EXPECT_FALSE (f.roll.addingPoint);
    f.release (f.xAt (2.0) + 9.0f, f.yAt (60));
    EXPECT_EQ (f.roll.addedPointIndex, -1);
}
