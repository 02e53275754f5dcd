/*
 * Drives curve editing with simulated presses, drags and releases, then reads the stored note back
 * to check its pitch points. The first tests pull, bend and straighten Bezier handles; the rest
 * use the Point tool's selection box, marquee and point adding. Handle and point times are
 * fractions of the note's length and values are semitones from its pitch, so pixel distances are
 * divided by the note's width or the row height before they are compared. Tests that write to the
 * store directly must sync the roll before the next gesture.
 */
#include "pianoroll/ToolPressSupport.h"
#include "CurveTestSupport.h"

using namespace vt::test;

TEST (BezierGestures, AltPullCreatesMirroredHandlesAndSwapsWhenCrossingBack)
{
    CurveFixture f;
    const int id = f.curvedNote (60, 0.0, 4.0, { { 0.0, 0.0 }, { 0.5, 0.0 }, { 1.0, 0.0 } });
    const auto p = f.pointAt (id, 1);
    f.press (p.x, p.y, alt);
    ASSERT_TRUE (f.roll.draggingBezierHandle);
    f.drag (p.x + 5.0f, p.y, alt);
    // A 5 px pull is still too short to create handles; the next drag, 8 px across and 11 px up,
    // is long enough.
    EXPECT_FALSE (f.stored (id).PP[1].hasHandles());
    f.drag (p.x + 8.0f, p.y - 11.0f, alt);
    auto q = f.stored (id).PP[1];
    // The width of the whole note in pixels, which turns a horizontal drag into a fraction of its
    // length.
    const double w = 4.0 * f.roll.getPixelsPerBeat();
    EXPECT_NEAR (q.hox, 8.0 / w, 1e-9);
    // Screen y grows downwards, so pulling up 11 px gives a positive semitone offset.
    EXPECT_NEAR (q.hoy, 11.0 / f.roll.getRowHeight(), 1e-6);
    EXPECT_NEAR (q.hix, -q.hox, 1e-12);
    EXPECT_NEAR (q.hiy, -q.hoy, 1e-12);
    f.drag (p.x - 10.0f, p.y, alt);
    q = f.stored (id).PP[1];
    EXPECT_NEAR (q.hix, -10.0 / w, 1e-9) << "left of the press the in handle follows the pointer";
    f.release (p.x - 10.0f, p.y, alt);
}

TEST (BezierGestures, BendFromAboveTheMiddleOfASegment)
{
    CurveFixture f;
    const int id = f.curvedNote (60, 0.0, 4.0, { { 0.2, 0.0 }, { 0.6, 0.0 }, { 1.0, 0.0 } });
    vt::test::pickTool (f.roll, RollTool::point);
    const float y = f.yAt (60);
    // Beat 1.6 of a 4-beat note is t 0.4, midway between the points at 0.2 and 0.6.
    f.press (f.xAt (1.6), y, alt);
    ASSERT_TRUE (f.roll.bendingSegment);
    f.drag (f.xAt (1.6), y - 2.0f * f.roll.getRowHeight(), alt);
    const auto n = f.stored (id);
    // Both handles reach the segment's middle: half of its 0.4 width is 0.2. The two-row pull
    // gives each a height of 2 semitones.
    EXPECT_NEAR (n.PP[0].hox, 0.2, 1e-6);
    EXPECT_NEAR (n.PP[0].hoy, 2.0, 1e-6);
    EXPECT_NEAR (n.PP[1].hix, -0.2, 1e-6);
    EXPECT_NEAR (n.PP[1].hiy, 2.0, 1e-6);
    EXPECT_TRUE (n.PP[0].broken && n.PP[1].broken);
    f.release (f.xAt (1.6), y, alt);

    // Two presses 300 ms and 10 px apart straighten the segment's inner handles. The bent
    // curve passes t 0.4 at 1.5 semitones.
    f.world->nowMs += 1000;
    // At the middle of a cubic the two inner controls weigh 3/8 each, so handles 2 semitones high
    // lift the curve by 0.75 * 2 = 1.5. The press must land there, since the curve has left its
    // old row.
    const float onCurve = y - 1.5f * f.roll.getRowHeight();
    f.click (f.xAt (1.6), onCurve);
    EXPECT_NE (f.stored (id).PP[0].hox, 0.0) << "one press alone straightens nothing";
    f.world->nowMs += 300;
    f.click (f.xAt (1.6) + 10.0f, onCurve);
    const auto s = f.stored (id);
    EXPECT_EQ (s.PP[0].hox, 0.0);
    EXPECT_EQ (s.PP[1].hiy, 0.0);
}

TEST (BezierGestures, FirstStepOnAHandleOfAPointJustMadeBrokenMovesOnlyThatHandle)
{
    CurveFixture f;
    const int id = f.curvedNote (60, 0.0, 4.0, { { 0.0, 0.0 }, { 0.5, 0.0 }, { 1.0, 0.0 } });
    f.store.setPitchPointHandles (id, 1, -0.1, 1.0, 0.1, -1.0);
    // The handles were written straight to the store, so the roll needs this before it can
    // hit-test them.
    f.roll.syncFromStore();
    vt::test::pickTool (f.roll, RollTool::point);
    const auto p = f.pointAt (id, 1);
    const float w = 4.0f * f.roll.getPixelsPerBeat();
    // The out handle's value is -1 semitone, which puts it one row below the point on screen.
    const juce::Point<float> out { p.x + 0.1f * w, p.y + f.roll.getRowHeight() };
    f.press (out.x, out.y); // no point under it: the Point tool sets "broken"
    ASSERT_TRUE (f.roll.draggingBezierHandle);
    f.drag (out.x + 6.0f, out.y + 4.0f);
    const auto q = f.stored (id).PP[1];
    EXPECT_TRUE (q.broken);
    // A mirrored pair would have moved this handle the opposite way; with the point broken, the
    // very first drag step must already leave it alone.
    EXPECT_DOUBLE_EQ (q.hix, -0.1) << "the in handle stays where it was";
    EXPECT_DOUBLE_EQ (q.hiy, 1.0);
    EXPECT_GT (q.hox, 0.1);
}

TEST (PointTool, BoxHandlesNeedThreePointsAndScaleByTheTopEdge)
{
    CurveFixture f;
    vt::test::pickTool (f.roll, RollTool::point);
    const int id = f.curvedNote (60, 0.0, 4.0, { { 0.0, 0.0 }, { 0.5, 2.0 }, { 1.0, 4.0 } });
    f.roll.selectedPoints = { { id, 0 }, { id, 2 } };
    const auto top = f.pointAt (id, 2);
    EXPECT_EQ (f.roll.hitTestPointSelectionHandle (top.x, top.y), -1) << "two points: no box";
    f.roll.selectedPoints = { { id, 0 }, { id, 1 }, { id, 2 } };
    const auto b = f.roll.getSelectedPointsBounds();
    const float x = (f.xAt (b.minBeat - 0.1) + f.xAt (b.maxBeat + 0.1)) * 0.5f;
    // 64 is the highest point's pitch; the press lands a little above it, on the box's padded
    // edge.
    const float y = f.roll.continuousPitchY (64.0) - 0.3f * f.roll.getRowHeight();
    ASSERT_EQ (f.roll.hitTestPointSelectionHandle (x, y), 1);
    f.press (x, y);
    ASSERT_TRUE (f.roll.pointBoxDragging);
    f.drag (x, f.roll.continuousPitchY (66.0));
    const auto n = f.stored (id);
    // The bottom at 60 stays fixed while the top goes from 64 to 66, so offsets grow by 6 / 4 =
    // 1.5: the middle point goes from 2 to 3 semitones.
    EXPECT_NEAR (n.nn + n.PP[2].value, 66.0, 1e-4);
    EXPECT_NEAR (n.nn + n.PP[1].value, 63.0, 1e-4);
    EXPECT_NEAR (n.nn + n.PP[0].value, 60.0, 1e-4);
    f.release (x, f.roll.continuousPitchY (66.0));
    EXPECT_EQ (f.store.getUndoDepth(), 1u);
}

TEST (PointTool, TinyBoxIsStillTwelvePixels)
{
    CurveFixture f;
    vt::test::pickTool (f.roll, RollTool::point);
    // The note is 0.01 beats long and its curve spans 0.02 semitones, so without a minimum size
    // the box would have almost no inside to grab.
    const int id = f.curvedNote (60, 0.0, 0.01, { { 0.0, 0.0 }, { 0.5, 0.01 }, { 1.0, 0.02 } });
    f.roll.selectedPoints = { { id, 0 }, { id, 1 }, { id, 2 } };
    const auto c = f.pointAt (id, 1);
    // The middle point is the box's centre, where the hit code is 8 for the body rather than an
    // edge.
    EXPECT_EQ (f.roll.hitTestPointSelectionHandle (c.x, c.y), 8);
    EXPECT_EQ (f.roll.hitTestPointSelectionHandle (c.x, c.y - 0.5f * 12.0f - 4.0f), 1) << "the widened box's top edge";
}

TEST (PointTool, MarqueeReplacesOrAddsAndSkipsGhosts)
{
    CurveFixture f;
    vt::test::pickTool (f.roll, RollTool::point);
    const int a = f.curvedNote (60, 0.0, 1.0, { { 0.0, 0.0 }, { 1.0, 0.0 } });
    const int b = f.curvedNote (62, 2.0, 1.0, { { 0.0, 0.0 }, { 1.0, 0.0 } });
    // The ghost sits between the other two notes, from beat 1.2 to 1.7, so the first band covers
    // its end point and would pick it up if ghosts counted.
    NoteData g;
    g.nn = 61;
    g.start = 1.2;
    g.len = 0.5;
    g.ghosted = true;
    g.PP = { { 0.0, 0.0 }, { 1.0, 0.0 } };
    f.store.insertNote (g);
    f.roll.syncFromStore();
    f.roll.activeNoteId = -1;
    // A stale entry that a plain marquee has to drop, which tells replacing from adding.
    f.roll.selectedPoints = { { 999, 0 } };

    const float top = f.yAt (66), bottom = f.yAt (56);
    // Dragged from right to left, so the band's corners have to be put in order before points are
    // tested against it.
    f.press (f.xAt (3.5), top);
    f.drag (f.xAt (1.5), bottom);
    f.release (f.xAt (1.5), bottom);
    EXPECT_EQ (f.roll.selectedPoints, (std::set<std::pair<int, int>> { { b, 0 }, { b, 1 } }));

    f.press (f.xAt (1.2), top, shift);
    f.drag (f.xAt (-0.2), bottom, shift);
    f.release (f.xAt (-0.2), bottom, shift);
    EXPECT_EQ (f.roll.selectedPoints, (std::set<std::pair<int, int>> { { a, 0 }, { a, 1 }, { b, 0 }, { b, 1 } }));
}

TEST (PointTool, BoxMoveKeepsValuesInTheBendRangeAndPitchesInRange)
{
    CurveFixture f;
    vt::test::pickTool (f.roll, RollTool::point);
    f.roll.zoomY = 0.5f;
    f.roll.scrollY = 0.0f;
    const int id = f.curvedNote (110, 0.0, 4.0, { { 0.0, 0.0 }, { 0.5, 5.0 }, { 1.0, 10.0 } });
    f.roll.selectedPoints = { { id, 0 }, { id, 1 }, { id, 2 } };
    const auto c = f.pointAt (id, 1);
    ASSERT_EQ (f.roll.hitTestPointSelectionHandle (c.x, c.y), 8);
    f.press (c.x, c.y, alt);
    // The top point is at 110 + 10 = 120, so 20 rows up would reach 140; the move has to stop at
    // 127.
    f.drag (c.x, c.y - 20.0f * f.roll.getRowHeight(), alt);
    for (const auto& p : f.stored (id).PP)
        EXPECT_LE (110 + p.value, 127.0 + 1e-9);
    // Eighty rows down would take the lowest value to -80, beyond the 48 semitones that the bend
    // allows, so the limit and its hint both come into play.
    f.drag (c.x, c.y + 80.0f * f.roll.getRowHeight(), alt);
    for (const auto& p : f.stored (id).PP)
        EXPECT_GE (p.value, -48.0);
    EXPECT_EQ (f.roll.hoverHintText, "Max pitch bend range reached (+/-48st)");
    f.release (c.x, c.y, alt);
}

TEST (PointTool, AddPitchPointsModifierAddsOnlyOnASelectedNote)
{
    CurveFixture f;
    vt::test::pickTool (f.roll, RollTool::point);
    f.roll.pitchSnapOn = false;
    const int id = f.addNote (60, 0.0, 2.0);
    // Neither active nor selected, so the click has no note that it may edit.
    f.roll.activeNoteId = -1;
    f.click (f.xAt (1.0), f.yAt (60), alt);
    EXPECT_TRUE (f.stored (id).PP.empty()) << "not on an unselected note";
    f.roll.selectedNoteIds = { id };
    f.click (f.xAt (1.0), f.yAt (60) - 0.4f * f.roll.getRowHeight(), alt);
    const auto n = f.stored (id);
    // A note without a curve gets a start and an end point along with the clicked one, which is
    // why the new point is at index 1.
    ASSERT_EQ (n.PP.size(), 3u);
    // Beat 1.0 of a 2-beat note; with pitch snap off, the value keeps the 0.4 row offset of the
    // click.
    EXPECT_DOUBLE_EQ (n.PP[1].t, 0.5);
    EXPECT_NEAR (n.PP[1].value, 0.4, 1e-6);
    EXPECT_TRUE (n.PP[2].org);
}
