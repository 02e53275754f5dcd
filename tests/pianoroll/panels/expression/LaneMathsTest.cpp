/*
 * Tests the arithmetic behind lane editing without a roll: how far a group or a single point may
 * move in time, and how an LFO segment is turned into curve points.
 */
#include "pianoroll/panels/expression/LaneMaths.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vt::roll::expr;

TEST (LaneMaths, GroupShiftsStopShortOfUnselectedNeighboursAndTheEnds)
{
    const std::vector<double> origin { 0.0, 0.2, 0.3, 0.6, 1.0 };
    struct Case
    {
        std::set<int> selected;
        double dt, expected;
    };
    // Selected points stop 0.001 before an unselected neighbour but may reach the ends exactly.
    // Moving points 1 and 2 right by 0.5 is cut to 0.299, because 0.3 may go no further than
    // 0.599. A group already touching an end cannot move that way at all.
    for (const auto& c : { Case { { 1, 2 }, 0.5, 0.299 }, Case { { 1, 2 }, -0.5, -0.199 }, Case { { 1, 2 }, 0.1, 0.1 },
                           Case { { 0, 1 }, -0.3, 0.0 }, Case { { 4 }, 0.2, 0.0 }, Case { { 3, 4 }, -0.5, -0.299 } })
        EXPECT_NEAR (limitGroupShift (origin, c.selected, c.dt, 0.0, 1.0), c.expected, 1e-12) << c.dt;
}

TEST (LaneMaths, ASinglePointKeepsItsTimeWhenItsNeighboursLeaveNoRoom)
{
    const std::vector<PitchPoint> c { { 0.0, 0.0 }, { 0.5, 0.0 }, { 0.5015, 0.0 }, { 1.0, 0.0 } };
    EXPECT_NEAR (timeBetweenNeighbours (c, 1, 0.9, 0.0, 1.0), 0.5005, 1e-12) << "0.001 .. 0.5005 leaves room";
    EXPECT_NEAR (timeBetweenNeighbours (c, 2, 1.5, 0.0, 1.0), 0.999, 1e-12);
    EXPECT_NEAR (timeBetweenNeighbours (c, 2, 0.2, 0.0, 1.0), 0.501, 1e-12);
    // Point 2 would need a time from 0.501 to 0.5005, which is an empty range, so it stays at
    // 0.5008 whichever way it is pulled.
    const std::vector<PitchPoint> tight { { 0.0, 0.0 }, { 0.5, 0.0 }, { 0.5008, 0.0 }, { 0.5015, 0.0 } };
    EXPECT_DOUBLE_EQ (timeBetweenNeighbours (tight, 2, 0.9, 0.0, 1.0), 0.5008);
    EXPECT_DOUBLE_EQ (timeBetweenNeighbours (tight, 2, 0.0, 0.0, 1.0), 0.5008);
}

TEST (LaneMaths, LaneLfosAreGeneratedAroundTheirBaselineOnTwelveSemitones)
{
    auto seg = LfoSegment::forCcLane();
    seg.t0 = 2.0;
    seg.t1 = 6.0;
    seg.p0 = seg.p1 = 0.75;
    seg.SP = { { 0.0, 0.0 }, { 0.25, 1.0 }, { 0.75, -1.0 }, { 1.0, 0.0 } };
    regenerateLaneLfo (seg);
    ASSERT_FALSE (seg.GP.empty());
    EXPECT_NEAR (seg.GP.front().t, 2.0, 1e-9);
    EXPECT_NEAR (seg.GP.back().t, 6.0, 1e-9);
    // A symmetric wave swings around the baseline, a few semitones of twelve each way.
    double low = 1.0, high = 0.0;
    for (const auto& p : seg.GP)
        low = std::min (low, p.value), high = std::max (high, p.value);
    EXPECT_LT (low, 0.74);
    EXPECT_GT (high, 0.76);
    EXPECT_NEAR ((low + high) * 0.5, 0.75, 0.02);
    EXPECT_NEAR (seg.GP.front().value, 0.75, 0.01);

    auto tiny = seg;
    tiny.t1 = tiny.t0 + 0.0005;
    // The single odd point is a marker: if the 0.0005 span were regenerated, it would be replaced.
    tiny.GP = { { 9.0, 0.1 } };
    regenerateLaneLfo (tiny);
    EXPECT_EQ (tiny.GP.size(), 1u) << "too short a span is left alone";
}
