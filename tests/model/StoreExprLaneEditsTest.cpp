/*
 * Checks edits to a note's expression curves and to controller lanes. Expression edits go through
 * the change counter and set a per-curve edited flag, while the lane edits tested here leave the
 * counter alone. Lane drags work from references taken once at the start of a drag, so every later
 * step passes the previous and the new offset. LFO segments hold indices of lane points, and
 * inserting, removing or replacing points has to keep those indices true.
 */
#include "model/SketchStore.h"

#include <gtest/gtest.h>

TEST (StoreExprEdits, InsertMoveRemoveClampAndFlag)
{
    SketchStore store;
    NoteData n;
    n.SlideP = { PitchPoint (0.0, 0.5) };
    n.PanP = { PitchPoint (0.0, 0.5), PitchPoint (0.3, 0.5), PitchPoint (0.4, 0.5), PitchPoint (0.5, 0.5) };
    n.PressP = { PitchPoint (0.5, 1.0) };
    const int id = store.insertNote (n);

    // Values are limited to 0..1, so 1.7 is stored as 1.0. Only the slide flag may be set; pan was
    // not edited.
    store.insertSlidePoint (id, 0.5, 1.7);
    auto r = store.findNote (id).value();
    ASSERT_EQ (r.SlideP.size(), 2u);
    EXPECT_EQ (r.SlideP[1].value, 1.0);
    EXPECT_TRUE (r.slEd);
    EXPECT_FALSE (r.paEd);

    store.movePanPoint (id, 0, -0.2, -1.0);
    // Point 2 is asked to go to 0.6 but its successor sits at 0.5, so it stops 0.001 short, at
    // 0.499. That keeps the curve in time order without renumbering points.
    store.movePanPoint (id, 2, 0.6, 0.7);
    r = store.findNote (id).value();
    EXPECT_EQ (r.PanP[0].t, 0.0);
    EXPECT_EQ (r.PanP[0].value, 0.0);
    EXPECT_DOUBLE_EQ (r.PanP[2].t, 0.499);
    EXPECT_EQ (r.PanP[2].value, 0.7);
    EXPECT_TRUE (r.paEd);

    // Removing the last remaining point leaves an empty curve, and the flag still records that the
    // curve was edited.
    store.removePressurePoint (id, 0);
    r = store.findNote (id).value();
    EXPECT_TRUE (r.PressP.empty());
    EXPECT_TRUE (r.prEd);

    // The list arrives out of order with a NaN time in it: the NaN point is dropped and the other
    // two are sorted by time.
    store.setPressureCurve (id, { PitchPoint (1.0, 0.2), PitchPoint (std::numeric_limits<double>::quiet_NaN(), 0.5),
                                  PitchPoint (0.0, 0.8) });
    EXPECT_EQ (store.findNote (id)->PressP, (std::vector { PitchPoint (0.0, 0.8), PitchPoint (1.0, 0.2) }));

    // The calls below cover an index past the end, a negative index, an unknown note, a NaN time
    // and an LFO list that is empty. Each must leave both the note and the counter as they were.
    const auto counter = store.getChangeCounter();
    const auto before = store.findNote (id).value();
    store.removePanPoint (id, 9);
    store.movePressurePoint (id, -1, 0.5, 0.5);
    store.insertPanPoint (999, 0.5, 0.5);
    store.insertPanPoint (id, std::numeric_limits<double>::quiet_NaN(), 0.5);
    store.removeExprLfo (id, 0);
    EXPECT_EQ (store.getChangeCounter(), counter);
    EXPECT_EQ (store.findNote (id).value(), before);
}

TEST (StoreExprEdits, ExprLfoOverlapIsPerCurve)
{
    SketchStore store;
    const int id = store.addNote (60, 0, 1);
    ExprLfoSegment slideLate, pressLate, slideNew;
    slideLate.type = ExprLfoTarget::slide, slideLate.t0 = 0.5, slideLate.t1 = 0.9;
    pressLate.type = ExprLfoTarget::pressure, pressLate.t0 = 0.5, pressLate.t1 = 0.9;
    // 0.2..0.6 overlaps the slide segment at 0.5..0.9, which is therefore replaced. The pressure
    // segment has the same span but another target, so it stays and moves to index 0, with the new
    // segment appended after it.
    slideNew.type = ExprLfoTarget::slide, slideNew.t0 = 0.2, slideNew.t1 = 0.6;
    store.addExprLfo (id, slideLate);
    store.addExprLfo (id, pressLate);
    store.addExprLfo (id, slideNew);
    const auto r = store.findNote (id).value();
    ASSERT_EQ (r.ExprLFO.size(), 2u);
    EXPECT_EQ (r.ExprLFO[0].type, ExprLfoTarget::pressure);
    EXPECT_EQ (r.ExprLFO[1].t0, 0.2);
    store.removeExprLfo (id, 0);
    EXPECT_EQ (store.findNote (id)->ExprLFO.size(), 1u);
}

TEST (StoreLaneEdits, AddLaneUsesThePaletteAndLeavesTheChangeCounter)
{
    SketchStore store;
    const auto counter = store.getChangeCounter();
    std::vector<int> ids;
    // Nine lanes are added because the ninth has to wrap round to the first palette colour.
    for (int i = 0; i < 9; ++i)
        ids.push_back (store.addLane (i, "L" + juce::String (i)));
    // Lane ids are handed out consecutively.
    EXPECT_EQ (ids[8], ids[0] + 8);
    const auto lanes = store.getLanes();
    ASSERT_EQ (lanes.size(), 9u);
    EXPECT_EQ (lanes[0].color, 0xff22c55eu);
    EXPECT_EQ (lanes[1].color, 0xfff59e0bu);
    EXPECT_EQ (lanes[8].color, 0xff22c55eu);
    EXPECT_EQ (lanes[3].cc, 3);
    EXPECT_EQ (lanes[3].ch, 1);
    EXPECT_EQ (lanes[3].name, "L3");
    EXPECT_EQ (lanes[3].defVal, 0.5);
    EXPECT_TRUE (lanes[3].CCP.empty());
    EXPECT_EQ (store.getChangeCounter(), counter);
    EXPECT_FALSE (store.isChanged() && store.getChangeCounter() != counter);
}

namespace
{
struct LaneFixture : ::testing::Test
{
    SketchStore store;
    int lane = 0;

    void SetUp() override
    {
        lane = store.addLane (11, {});
        // editLane hands the stored lane to the callback for direct change. The four points at
        // 0.2, 1, 2 and 3 are the starting state for each test of this fixture.
        store.editLane (lane, [] (CCLane& l) {
            l.CCP = { PitchPoint (0.2, 0.1), PitchPoint (1.0, 0.2), PitchPoint (2.0, 0.3), PitchPoint (3.0, 0.4) };
        });
    }
    std::vector<double> times() const
    {
        std::vector<double> out;
        // The lane is held in a local because findLane returns an optional by value; looping over
        // a member of the temporary would leave the loop reading a destroyed object.
        const auto l = store.findLane (lane).value();
        for (const auto& p : l.CCP)
            out.push_back (p.t);
        return out;
    }
};
using StoreLanePoints = LaneFixture;
} // namespace

TEST_F (StoreLanePoints, DragWithNotesFollowsTheOffset)
{
    // Both range ends count, so the point exactly at 1.0 is found. A reference pairs the point's
    // index with its time when the drag began.
    const auto refs = store.findLanePointsInRange (lane, 0.0, 1.0);
    ASSERT_EQ (refs.size(), 2u);
    EXPECT_EQ (refs[1], (LanePointRef { 1, 1.0 }));

    const auto counter = store.getChangeCounter();
    // The last two arguments are the offset already applied and the one wanted now. Going from 0
    // to 1 and then from 1 to 0.5 must give the same as moving by 0.5 once: 0.2 becomes 0.7 and
    // 1.0 becomes 1.5.
    store.moveLanePointsWithNotes (lane, refs, 0.0, 1.0);
    store.moveLanePointsWithNotes (lane, refs, 1.0, 0.5);
    EXPECT_EQ (times(), (std::vector<double> { 0.7, 1.5, 2.0, 3.0 }));
    EXPECT_EQ (store.getChangeCounter(), counter);

    // A point at 0.2 dragged by -1 beat stops at 0.
    const auto first = store.findLanePointsInRange (lane, 0.0, 0.8);
    store.moveLanePointsWithNotes (lane, first, 0.0, -1.0);
    EXPECT_EQ (times().front(), 0.0);
    // ...and follows the drag again when it comes back (the point was at 0.7).
    store.moveLanePointsWithNotes (lane, first, -1.0, -0.5);
    EXPECT_DOUBLE_EQ (times().front(), 0.2);
    // The reference still holds 0.7, so an offset of -2 stops at 0 and a later 0.25 gives 0.95.
    // Adding the step of 2.25 to the clamped time would give 2.25 instead.
    store.moveLanePointsWithNotes (lane, first, -0.5, -2.0);
    store.moveLanePointsWithNotes (lane, first, -2.0, 0.25);
    EXPECT_EQ (times(), (std::vector<double> { 0.95, 1.5, 2.0, 3.0 }));
}

TEST_F (StoreLanePoints, PointsOneOffsetApartEachMoveOnce)
{
    // Moving the point at 1 onto 2 must not make the reference for 2 grab it.
    const auto refs = store.findLanePointsInRange (lane, 0.5, 2.5);
    // Points at 1 and 2 go to 2 and 3, which puts two points at 3. The way back must pick the
    // dragged one of each pair of candidates, leaving the untouched point at 3 in place.
    store.moveLanePointsWithNotes (lane, refs, 0.0, 1.0);
    EXPECT_EQ (times(), (std::vector<double> { 0.2, 2.0, 3.0, 3.0 }));
    store.moveLanePointsWithNotes (lane, refs, 1.0, 0.0);
    EXPECT_EQ (times(), (std::vector<double> { 0.2, 1.0, 2.0, 3.0 }));
}

TEST_F (StoreLanePoints, DragMovesAnchoredLfoSpans)
{
    store.editLane (lane, [] (CCLane& l) {
        LfoSegment s = LfoSegment::forCcLane();
        // The segment starts on point 1 and ends on point 2. Only point 1 is dragged below, so the
        // start moves and the end must stay at 2.0.
        s.t0 = 1.0, s.t1 = 2.0, s.ai0 = 1, s.ai1 = 2;
        s.GP = { PitchPoint (1.5, 0.5) };
        LfoSegment stale = s;
        stale.ai0 = 9, stale.ai1 = 9;
        l.CCLFO = { s, stale };
    });
    const auto refs = store.findLanePointsInRange (lane, 0.5, 1.5);
    store.moveLanePointsWithNotes (lane, refs, 0.0, 0.25);
    const auto l = store.findLane (lane).value();
    EXPECT_EQ (l.CCLFO[0].t0, 1.25);
    EXPECT_EQ (l.CCLFO[0].t1, 2.0);
    // Generated points shift with the start anchor: 1.5 + 0.25 = 1.75.
    EXPECT_EQ (l.CCLFO[0].GP[0].t, 1.75);
    EXPECT_EQ (l.CCLFO[1].t0, 1.0); // a stale anchor follows nothing

    // Dragged past beat 0 and back, the span and its generated points stay
    // with their anchor point instead of collapsing at 0.
    store.moveLanePointsWithNotes (lane, refs, 0.25, -3.0);
    auto held = store.findLane (lane).value();
    EXPECT_EQ (held.CCLFO[0].t0, 0.0);
    // The start stops at 0, a real shift of -1.0 from its first time, and the generated point
    // takes that same shift: 1.5 - 1.0 = 0.5.
    EXPECT_EQ (held.CCLFO[0].GP[0].t, 0.5);
    store.moveLanePointsWithNotes (lane, refs, -3.0, 0.25);
    EXPECT_EQ (store.findLane (lane)->CCLFO[0], l.CCLFO[0]);
}

TEST_F (StoreLanePoints, MoveRemoveAndRemap)
{
    store.moveLanePoint (lane, 1, 5.0, 1.4);
    auto l = store.findLane (lane).value();
    EXPECT_DOUBLE_EQ (l.CCP[1].t, 1.999); // kept 0.001 inside its neighbour: the lane stays in order
    EXPECT_EQ (l.CCP[1].value, 1.0);
    // The lower bound mirrors the upper one: the neighbour at 0.2 allows nothing below 0.201.
    store.moveLanePoint (lane, 1, -3.0, 0.2);
    EXPECT_DOUBLE_EQ (store.findLane (lane)->CCP[1].t, 0.201);
    store.moveLanePoint (lane, 3, 99.0, 0.2);
    EXPECT_DOUBLE_EQ (store.findLane (lane)->CCP[3].t, 99.0) << "the last point has no upper bound";
    // These two moves put points 3 and 1 back to their fixture times, so the removal below starts
    // from 0.2, 1, 2 and 3.
    store.moveLanePoint (lane, 3, 3.0, 0.4);
    store.moveLanePoint (lane, 1, 1.0, 0.2);

    store.editLane (lane, [] (CCLane& l2) {
        LfoSegment a, b, c;
        a.ai0 = 0, a.ai1 = 1;
        b.ai0 = 2, b.ai1 = 3;
        c.ai0 = 5, c.ai1 = 3; // stale start
        l2.CCLFO = { a, b, c };
    });
    const auto counter = store.getChangeCounter();
    // Segment a is anchored to the removed point and goes with it. Anchors above index 1 drop by
    // one, so b becomes 1 and 2. The stale 5 in c becomes -1, since lowering it could one day make
    // it name a real point.
    store.removeLanePoint (lane, 1);
    l = store.findLane (lane).value();
    ASSERT_EQ (l.CCLFO.size(), 2u);
    EXPECT_EQ (l.CCLFO[0].ai0, 1);
    EXPECT_EQ (l.CCLFO[0].ai1, 2);
    EXPECT_EQ (l.CCLFO[1].ai0, -1);
    EXPECT_EQ (l.CCLFO[1].ai1, 2);
    EXPECT_EQ (store.getChangeCounter(), counter);

    // Points now 0.2, 2.0, 3.0. New points keep 2.0 and 3.0 but lose 0.2.
    store.editLane (lane, [] (CCLane& l2) {
        LfoSegment keep, lose;
        keep.ai0 = 1, keep.ai1 = 2;
        lose.ai0 = 0, lose.ai1 = 1;
        l2.CCLFO = { keep, lose };
    });
    // Anchors are matched by time, not by value: the points at 2.0 and 3.0 return with new values
    // at indices 1 and 3, so the first segment becomes 1 and 3. The second named 0.2, which has no
    // match, and is dropped.
    store.remapLaneLfoAnchors (lane, { PitchPoint (1.0, 0.1), PitchPoint (2.0, 0.1), PitchPoint (2.5, 0.1),
                                       PitchPoint (3.0, 0.1) });
    l = store.findLane (lane).value();
    ASSERT_EQ (l.CCLFO.size(), 1u);
    EXPECT_EQ (l.CCLFO[0].ai0, 1);
    EXPECT_EQ (l.CCLFO[0].ai1, 3);
    EXPECT_EQ (l.CCP.size(), 4u);

    // With no points left there is nothing to anchor to, so the remaining segment goes as well.
    store.remapLaneLfoAnchors (lane, {});
    l = store.findLane (lane).value();
    EXPECT_TRUE (l.CCLFO.empty());
    EXPECT_TRUE (l.CCP.empty());

    // Unknown lanes and indices change nothing.
    store.removeLanePoint (lane, 0);
    store.moveLanePoint (999, 0, 1, 1);
    store.remapLaneLfoAnchors (999, {});
    EXPECT_TRUE (store.findLanePointsInRange (999, 0, 10).empty());
    EXPECT_EQ (store.getChangeCounter(), counter);
}
