/*
 * Checks pitch curve edits: inserting, moving, merging and removing points, handles, curve ends
 * and pitch LFO segments. The fixture builds a note from bare times and optional anchor pairs, and
 * the tests read it back by value after each edit. Points stay in time order with fractions from 0
 * to 1, and LFO anchors are indices into that list, so an edit that shifts indices must shift the
 * anchors too. Refused edits return -1 where there is a result and leave the counter unchanged,
 * except for the multi-point move.
 */
#include "model/SketchStore.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <string>

namespace
{
struct PitchFixture : ::testing::Test
{
    SketchStore store;
    // Names the note made last; calling make again inserts another note and moves this id to it,
    // leaving the earlier note in the store.
    int id = 0;

    // A note with points at the given times (value = 10 * t for easy telling apart).
    void make (std::vector<double> times, std::vector<std::pair<int, int>> anchors = {})
    {
        NoteData n;
        for (double t : times)
            n.PP.emplace_back (t, 10.0 * t);
        // Anchors are taken as given, without a range check, so tests can plant stale ones on
        // purpose.
        for (auto [a0, a1] : anchors)
        {
            LfoSegment s;
            s.ai0 = a0;
            s.ai1 = a1;
            n.LFO.push_back (s);
        }
        id = store.insertNote (n);
    }
    // Returns a copy, so a snapshot taken before an edit is not changed by it. An unknown id gives
    // a default note.
    NoteData note() const { return store.findNote (id).value_or (NoteData {}); }
    std::vector<double> times() const
    {
        std::vector<double> out;
        for (const auto& p : note().PP)
            out.push_back (p.t);
        return out;
    }
};

using StorePitchEdits = PitchFixture;
} // namespace

TEST_F (StorePitchEdits, InsertKeepsAnchorsOnTheirPoints)
{
    // The third pair starts at 5 in a curve of three points, so it is stale from the beginning.
    make ({ 0.0, 0.5, 1.0 }, { { 1, 2 }, { 0, 1 }, { 5, -1 } });
    // The new point takes index 1. Anchors at 1 or above rise by one, making {1, 2} into {2, 3}
    // and {0, 1} into {0, 2}.
    store.insertPitchPoint (id, 0.5, 7.0); // equal time: goes before the existing point
    const auto n = note();
    ASSERT_EQ (n.PP.size(), 4u);
    EXPECT_EQ (n.PP[1].value, 7.0);
    EXPECT_EQ (n.LFO[0].ai0, 2); // still the point at 0.5 that it named
    EXPECT_EQ (n.LFO[0].ai1, 3);
    EXPECT_EQ (n.LFO[1].ai0, 0);
    EXPECT_EQ (n.LFO[1].ai1, 2);
    EXPECT_EQ (n.LFO[2].ai0, -1); // stale anchor is "none", not shifted onto a point
}

TEST_F (StorePitchEdits, RemoveErasesAnchoredSegmentsAndShiftsOthers)
{
    // Two pairs name point 3, one of them together with a stale 7: a single match is enough for
    // removal.
    make ({ 0.0, 0.25, 0.5, 0.75, 1.0 }, { { 2, 4 }, { 1, 3 }, { 0, 2 }, { 7, 3 } });
    store.removePitchPoint (id, 3);
    auto n = note();
    ASSERT_EQ (n.PP.size(), 4u);
    // Segment {1,3} and the stale {7,3} named the removed point; {2,4} and {0,2} remain.
    ASSERT_EQ (n.LFO.size(), 2u);
    // Index 2 lies below the removed point and stays, while index 4 drops to 3.
    EXPECT_EQ (n.LFO[0].ai0, 2);
    EXPECT_EQ (n.LFO[0].ai1, 3);
    EXPECT_EQ (n.LFO[1].ai0, 0);
    EXPECT_EQ (n.LFO[1].ai1, 2);

    // The segment left is {2, 3}, and both ends lie above index 0, so it becomes {1, 2}.
    store.removePitchPoint (id, 0); // erases {0,2}; the other segment moves down
    n = note();
    ASSERT_EQ (n.LFO.size(), 1u);
    EXPECT_EQ (n.LFO[0].ai0, 1);
    EXPECT_EQ (n.LFO[0].ai1, 2);
}

TEST_F (StorePitchEdits, StaleAnchorNeverBecomesValidByRemoval)
{
    // Index 3 is just past a curve of three points. Merely subtracting one would give 2, which
    // names no point now but would after the next insert, so the anchor is set to -1.
    make ({ 0.0, 0.5, 1.0 }, { { 3, 3 } });
    store.removePitchPoint (id, 0);
    const auto n = note();
    ASSERT_EQ (n.LFO.size(), 1u);
    EXPECT_EQ (n.LFO[0].ai0, -1);
    EXPECT_EQ (n.LFO[0].ai1, -1);
}

TEST_F (StorePitchEdits, MoveReturnsTheNewIndex)
{
    make ({ 0.0, 0.5, 1.0 });
    // Moving 0.0 to 0.7 carries the point past 0.5, and the caller needs the returned index 1 to
    // keep hold of it.
    EXPECT_EQ (store.movePitchPoint (id, 0, 0.7, 3.0), 1);
    EXPECT_EQ (times(), (std::vector<double> { 0.5, 0.7, 1.0 }));
    // A time of 1.2 is limited to 1.0. The moved point stays before the one already there, so its
    // index remains 1 and value 4.0 is found at that place.
    EXPECT_EQ (store.movePitchPoint (id, 1, 1.2, 4.0), 1); // clamped to 1.0, equal to its successor
    EXPECT_EQ (times(), (std::vector<double> { 0.5, 1.0, 1.0 }));
    EXPECT_EQ (note().PP[1].value, 4.0);
    EXPECT_EQ (store.movePitchPoint (id, 3, 0.1, 0.0), -1);
    EXPECT_EQ (store.movePitchPoint (999, 0, 0.1, 0.0), -1);
}

TEST_F (StorePitchEdits, NeighbourBoundedMoves)
{
    make ({ 0.0, 0.5, 1.0 });
    // The successor at 1.0 leaves room up to 0.999. This move never reorders points, so indices
    // held by a caller stay valid.
    store.movePitchPointBetweenNeighbours (id, 1, 0.9995, 2.0);
    EXPECT_DOUBLE_EQ (note().PP[1].t, 0.999);
    store.movePitchPointBetweenNeighbours (id, 0, -0.3, 2.0);
    EXPECT_DOUBLE_EQ (note().PP[0].t, 0.0);
    // Point 0 is at 0.0, so the lower limit is 0.001.
    store.movePitchPointBetweenNeighbours (id, 1, 0.0, 2.0);
    EXPECT_DOUBLE_EQ (note().PP[1].t, 0.001);
}

TEST_F (StorePitchEdits, MultiMoveNeverPassesAFixedNeighbourAndOrgPointsFollow)
{
    make ({ 0.0, 0.3, 0.4, 0.6 });
    auto pts = note().PP;
    PitchPoint end (1.0, 0.0);
    end.org = true;
    pts.push_back (end);
    store.setPitchCurve (id, pts);

    // Drag points 1 and 2 far right: the fixed point at 0.6 stops them.
    store.movePitchPoints (id, { { 5.0, 0.9, 1 }, { 6.0, 0.95, 2 }, { 1.0, 0.5, 17 } });
    // Each entry of the call above is value, time and index, in that order. Index 17 does not
    // exist and is skipped, while the two valid entries still apply.
    const auto n = note();
    ASSERT_EQ (n.PP.size(), 5u);
    // Both dragged points stop 0.001 before the fixed one at 0.6. They may share a time, since
    // only points outside the drag act as limits.
    EXPECT_DOUBLE_EQ (n.PP[1].t, 0.599);
    EXPECT_DOUBLE_EQ (n.PP[2].t, 0.599);
    EXPECT_DOUBLE_EQ (n.PP[3].t, 0.6);
    EXPECT_TRUE (n.PP[4].org);
    EXPECT_EQ (n.PP[4].value, 6.0); // last real point is the one at 0.6 (value 6)

    // Moving the last real point: the org point takes its value, t 1.
    store.movePitchPoints (id, { { -2.0, 0.8, 3 } });
    // Point 3 is now the last real one with value -2.0, so the org point changes from 6.0 to -2.0.
    EXPECT_EQ (note().PP[4].value, -2.0);
    EXPECT_EQ (note().PP[4].t, 1.0);
}

TEST_F (StorePitchEdits, MergeSortsAndDeduplicatesIndices)
{
    // The index list comes in whatever order the points were selected, possibly with repeats, and
    // the outcome must not depend on that.
    struct Case { std::vector<int> indices; int expected; };
    const Case cases[] = {
        { { 1, 2 }, 1 },
        { { 2, 1 }, 1 },       // click order
        { { 2, 1, 2, 1 }, 1 }, // repeats
    };
    for (const auto& c : cases)
    {
        make ({ 0.0, 0.2, 0.4, 1.0 });
        // values: 0.2 -> 1.0, 0.4 -> 3.0
        store.setPitchPointValue (id, 1, 1.0);
        store.setPitchPointValue (id, 2, 3.0);
        // The merged point is the mean of the two: time (0.2 + 0.4) / 2 = 0.3, value (1 + 3) / 2 =
        // 2. It sits at the lowest merged index, 1.
        EXPECT_EQ (store.mergePitchPoints (id, c.indices), c.expected);
        const auto n = note();
        ASSERT_EQ (n.PP.size(), 3u);
        EXPECT_DOUBLE_EQ (n.PP[1].t, 0.3);
        EXPECT_DOUBLE_EQ (n.PP[1].value, 2.0);
        EXPECT_EQ (n.PP[0].t, 0.0);
        EXPECT_EQ (n.PP[2].t, 1.0);
    }

    make ({ 0.0, 0.2, 0.4, 1.0 });
    const auto before = note();
    EXPECT_EQ (store.mergePitchPoints (id, { 1 }), -1);
    // Repeats are removed before counting, so 1 and 1 is a single point and there is nothing to
    // merge.
    EXPECT_EQ (store.mergePitchPoints (id, { 1, 1 }), -1);
    // One index out of range refuses the entire merge, rather than merging the valid remainder.
    EXPECT_EQ (store.mergePitchPoints (id, { 1, 4 }), -1);
    EXPECT_EQ (store.mergePitchPoints (id, { -1, 2 }), -1);
    EXPECT_EQ (note(), before);
}

TEST_F (StorePitchEdits, MergeClearsAnchorsPastTheCurve)
{
    // Four points become three, so anchor 3 points past the last index 2 and is cleared to -1. The
    // segment itself is kept.
    make ({ 0.0, 0.2, 0.4, 1.0 }, { { 0, 3 } });
    store.mergePitchPoints (id, { 1, 2 });
    EXPECT_EQ (note().LFO[0].ai0, 0);
    EXPECT_EQ (note().LFO[0].ai1, -1);
}

TEST_F (StorePitchEdits, EnsureCurveEnds)
{
    make ({});
    // An empty curve gets a point at 0 with value 0 and an org end at 1.
    store.ensurePitchCurveEnds (id);
    auto n = note();
    ASSERT_EQ (n.PP.size(), 2u);
    EXPECT_EQ (n.PP[0], PitchPoint (0.0, 0.0));
    EXPECT_EQ (n.PP[1].t, 1.0);
    EXPECT_TRUE (n.PP[1].org);

    // 0.005 counts as a start and the org point as an end, so nothing is missing and no change may
    // be counted.
    make ({ 0.005 });
    PitchPoint end (1.0, 0.0);
    end.org = true;
    auto pts = note().PP;
    pts.push_back (end);
    store.setPitchCurve (id, pts);
    const auto counter = store.getChangeCounter();
    store.ensurePitchCurveEnds (id);
    EXPECT_EQ (store.getChangeCounter(), counter);
    EXPECT_EQ (note().PP.size(), 2u);

    // Neither end is present here, so one is added on each side: 2 + 2 = 4 points. The end value
    // 6.0 comes from the point at 0.6.
    make ({ 0.3, 0.6 });
    store.ensurePitchCurveEnds (id);
    n = note();
    ASSERT_EQ (n.PP.size(), 4u);
    EXPECT_EQ (n.PP[3].value, 6.0); // the last real value
}

TEST_F (StorePitchEdits, SettersHandlesAndTheBrokenFlag)
{
    make ({ 0.0, 0.5 });
    store.setPitchPointHandles (id, 1, -0.1, 0.2, 0.1, -0.2);
    // False selects the out handle, so the in handle must still read -0.1 afterwards.
    store.setPitchPointHandle (id, 1, false, 0.3, 0.4);
    auto p = note().PP[1];
    EXPECT_EQ (p.hix, -0.1);
    EXPECT_EQ (p.hox, 0.3);
    EXPECT_EQ (p.hoy, 0.4);

    // The broken flag is a change like any other: a drag that starts right
    // after it must see the new note.
    auto counter = store.getChangeCounter();
    store.setPitchPointBroken (id, 1, true);
    EXPECT_EQ (store.getChangeCounter(), counter + 1);
    EXPECT_TRUE (store.isChanged());
    EXPECT_TRUE (note().PP[1].broken);

    // Resetting clears the broken flag along with the handles, since there is no longer a pair of
    // handles to treat separately.
    store.resetPitchPointHandles (id, 1);
    p = note().PP[1];
    EXPECT_FALSE (p.hasHandles());
    EXPECT_FALSE (p.broken);

    auto pts = note().PP;
    pts[1].org = true;
    store.setPitchCurve (id, pts);
    // Giving an org point its own value turns it into a real one. If the flag stayed, the next
    // edit could overwrite 9.0 with the value of the last real point.
    store.setPitchPointValue (id, 1, 9.0);
    EXPECT_FALSE (note().PP[1].org);

    store.offsetPitchCurve (id, 1.5);
    EXPECT_EQ (note().PP[0].value, 1.5);

    counter = store.getChangeCounter();
    const auto before = note();
    store.setPitchPointBroken (id, 5, true);
    store.setPitchPointHandles (id, -1, 1, 1, 1, 1);
    // The curve has two points, so index 2 is the first invalid one, the usual off-by-one case.
    store.setPitchPointValue (id, 2, 1);
    store.removePitchPoint (id, 2);
    store.insertPitchPoint (999, 0.5, 1);
    EXPECT_EQ (store.getChangeCounter(), counter);
    EXPECT_EQ (note(), before);
}

TEST_F (StorePitchEdits, PitchLfoOverlapRule)
{
    make ({ 0.0, 1.0 });
    LfoSegment a, b, c;
    // The third segment, 0.5..0.8, overlaps 0.2..0.6 and replaces it. It only touches 0.8..1.0,
    // which stays and moves to index 0 before the new one is appended.
    a.t0 = 0.2, a.t1 = 0.6;
    b.t0 = 0.8, b.t1 = 1.0;
    store.addPitchLfo (id, a);
    store.addPitchLfo (id, b);
    c.t0 = 0.5, c.t1 = 0.8;
    store.addPitchLfo (id, c);
    auto n = note();
    ASSERT_EQ (n.LFO.size(), 2u);
    EXPECT_EQ (n.LFO[0].t0, 0.8); // touching at an end stays
    EXPECT_EQ (n.LFO[1].t0, 0.5);

    store.removePitchLfo (id, 5);
    EXPECT_EQ (note().LFO.size(), 2u);
    store.removePitchLfo (id, 0);
    EXPECT_EQ (note().LFO.size(), 1u);
}

TEST_F (StorePitchEdits, NaNInputsAreRefused)
{
    // A NaN time breaks the curve's order and a NaN value or handle makes the
    // sounding pitch NaN: every pitch edit refuses them and marks nothing.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* name;
        // A plain function pointer accepts only lambdas without captures; they can still read nan
        // because it is constexpr.
        void (*edit) (SketchStore&, int);
    };
    const Case cases[] = {
        { "insert t", [] (SketchStore& s, int i) { s.insertPitchPoint (i, nan, 1.0); } },
        { "insert value", [] (SketchStore& s, int i) { s.insertPitchPoint (i, 0.2, nan); } },
        { "move t", [] (SketchStore& s, int i) { s.movePitchPoint (i, 1, nan, 1.0); } },
        { "move value", [] (SketchStore& s, int i) { s.movePitchPoint (i, 1, 0.6, nan); } },
        { "neighbour move t", [] (SketchStore& s, int i) { s.movePitchPointBetweenNeighbours (i, 1, nan, 1.0); } },
        { "neighbour move value", [] (SketchStore& s, int i) { s.movePitchPointBetweenNeighbours (i, 1, 0.6, nan); } },
        { "multi move", [] (SketchStore& s, int i) { s.movePitchPoints (i, { { nan, 0.6, 1 }, { 1.0, nan, 2 } }); } },
        { "value", [] (SketchStore& s, int i) { s.setPitchPointValue (i, 1, nan); } },
        { "handles", [] (SketchStore& s, int i) { s.setPitchPointHandles (i, 1, -0.1, nan, 0.1, 0.0); } },
        { "in handle", [] (SketchStore& s, int i) { s.setPitchPointHandle (i, 1, true, nan, 0.0); } },
        { "out handle", [] (SketchStore& s, int i) { s.setPitchPointHandle (i, 1, false, 0.1, nan); } },
        { "offset", [] (SketchStore& s, int i) { s.offsetPitchCurve (i, nan); } },
    };
    make ({ 0.0, 0.5, 1.0 });
    const auto before = note();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Taken anew for each case, because the multi-point move raises the counter and would
        // otherwise upset the cases after it.
        const auto counter = store.getChangeCounter();
        c.edit (store, id);
        EXPECT_EQ (note(), before);
        if (std::string (c.name) != "multi move") // marks changed even when every entry is skipped
        {
            EXPECT_EQ (store.getChangeCounter(), counter);
        }
    }
    // The step 0.125 is exact in binary, so the loop reaches 1.0 itself and samples both ends of
    // the curve.
    for (double t = 0.0; t <= 1.0; t += 0.125)
        EXPECT_TRUE (std::isfinite (note().pitchOffsetAtFraction (t)));

    // A whole curve handed over keeps its usable points only.
    store.setPitchCurve (id, { PitchPoint (0.8, 1.0), PitchPoint (nan, 2.0), PitchPoint (0.2, nan), PitchPoint (0.1, 3.0) });
    // Two of the four points have a NaN time or value and are dropped; the others are sorted, so
    // 0.1 comes before 0.8.
    EXPECT_EQ (note().PP, (std::vector { PitchPoint (0.1, 3.0), PitchPoint (0.8, 1.0) }));
}
