#include "pianoroll/transforms/PointReduction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
std::vector<CurveSample> samplesOf (std::initializer_list<std::pair<double, double>> xy)
{
    std::vector<CurveSample> s;
    for (const auto& [x, y] : xy)
        s.push_back ({ x, y });
    return s;
}

/** A note whose pitch curve has `count` straight-segment points along one period of a sine
    of `depth` semitones, as a recorded bend comes in. */
NoteData bentNote (int count, double depth)
{
    NoteData n;
    n.start = 2.0;
    n.len = 2.0;
    for (int i = 0; i < count; ++i)
    {
        const double t = (double) i / (count - 1);
        n.PP.emplace_back (t, depth * std::sin (t * 2.0 * std::numbers::pi));
    }
    return n;
}
} // namespace

// The keep mask: first and last always, the farthest point splits when it lies beyond the
// tolerance, ties go to the lowest index, and a tolerance at the distance keeps nothing more.
TEST (PointReduction, KeepMaskCounts)
{
    struct Case
    {
        const char* what;
        std::vector<CurveSample> samples;
        double epsilon;
        std::vector<int> kept;
    };
    const Case cases[] {
        { "straight line", samplesOf ({ { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 } }), 0.01, { 0, 3 } },
        { "one peak", samplesOf ({ { 0, 0 }, { 1, 0 }, { 2, 1 }, { 3, 0 }, { 4, 0 } }), 0.5, { 0, 2, 4 } },
        { "one peak, finer", samplesOf ({ { 0, 0 }, { 1, 0 }, { 2, 1 }, { 3, 0 }, { 4, 0 } }), 0.4, { 0, 1, 2, 3, 4 } },
        { "peak at the tolerance", samplesOf ({ { 0, 0 }, { 1, 0.5 }, { 2, 0 } }), 0.5, { 0, 2 } },
        { "equal peaks: the first splits, then the second", samplesOf ({ { 0, 0 }, { 1, 1 }, { 2, 0 }, { 3, 1 }, { 4, 0 } }), 0.1, { 0, 1, 2, 3, 4 } },
        { "coincident ends measure from the first", samplesOf ({ { 0, 0 }, { 0, 0.3 }, { 0, 0 } }), 0.2, { 0, 1, 2 } },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (keptPointIndices (c.samples, c.epsilon), c.kept) << c.what;
        EXPECT_EQ (countKeptPoints (c.samples, c.epsilon), (int) c.kept.size()) << c.what;
    }
    EXPECT_EQ (countKeptPoints (samplesOf ({ { 0, 5 } }), 0.0), 1);
    EXPECT_TRUE (isFlatRange (samplesOf ({ { 0, 0 }, { 1, 0.05 }, { 2, 0.07 } }), 0, 2, 0.08));
    EXPECT_FALSE (isFlatRange (samplesOf ({ { 0, 0 }, { 1, 0.05 }, { 2, 0.09 } }), 0, 2, 0.08));
    EXPECT_TRUE (isFlatRange (samplesOf ({ { 0, 0 }, { 1, 5 } }), 1, 1, 0.08)) << "an empty range is flat";
}

// A point list keeps its shape's corners and loses its handles; asking for as many points as
// it has returns it untouched.
TEST (PointReduction, PointsToCount)
{
    std::vector<PitchPoint> zigzag;
    for (int i = 0; i <= 10; ++i)
        zigzag.emplace_back (i * 0.1, i == 5 ? 1.0 : 0.0);
    zigzag[3].hox = 0.2;
    EXPECT_EQ (reducePointsToCount (zigzag, 11), zigzag);
    const auto three = reducePointsToCount (zigzag, 3);
    ASSERT_EQ (three.size(), 3u);
    EXPECT_DOUBLE_EQ (three[1].t, 0.5);
    EXPECT_DOUBLE_EQ (three[1].value, 1.0);
    for (const auto& p : three)
        EXPECT_FALSE (p.hasHandles());
    const auto ends = reducePointsToCount (zigzag, 1);
    ASSERT_EQ (ends.size(), 2u) << "a count below 2 asks for the two ends";
    EXPECT_DOUBLE_EQ (ends[1].t, 1.0);
}

// A densely recorded bend comes down to about the wanted count, keeps its ends and its
// extremes within a few cents, and gets smooth handles except at the ends.
TEST (PointReduction, NotePitchCurveRebuiltFromItsSound)
{
    const auto note = bentNote (60, 2.0);
    EXPECT_EQ (reduceNotePitchPoints (note, 60), note.PP) << "nothing to reduce";

    const auto reduced = reduceNotePitchPoints (note, 7);
    ASSERT_GE (reduced.size(), 3u);
    EXPECT_LE (reduced.size(), 9u);
    EXPECT_DOUBLE_EQ (reduced.front().t, 0.0);
    EXPECT_DOUBLE_EQ (reduced.back().t, 1.0);
    EXPECT_NEAR (reduced.front().value, 0.0, 1e-9);
    double top = -10.0, bottom = 10.0;
    for (const auto& p : reduced)
    {
        top = std::max (top, p.value);
        bottom = std::min (bottom, p.value);
    }
    EXPECT_NEAR (top, 2.0, 0.05);
    EXPECT_NEAR (bottom, -2.0, 0.05);
    EXPECT_EQ (reduced.front().hix, 0.0) << "no in-handle on the first point";
    EXPECT_EQ (reduced.back().hox, 0.0) << "no out-handle on the last point";
    EXPECT_TRUE (std::any_of (reduced.begin() + 1, reduced.end() - 1, [] (const PitchPoint& p) { return p.hasHandles(); }));

    // A flat stretch keeps its side straight: a step curve gets no handles into its flats,
    // and the corners of the step have broken handles.
    NoteData step;
    step.len = 1.0;
    for (int i = 0; i <= 20; ++i)
        step.PP.emplace_back (i / 20.0, i < 10 ? 0.0 : 3.0);
    const auto corners = reduceNotePitchPoints (step, 4);
    ASSERT_EQ (corners.size(), 4u);
    EXPECT_NEAR (corners[1].t, 0.45, 1e-9);
    EXPECT_NEAR (corners[2].t, 0.5, 1e-9);
    for (const auto& p : corners)
    {
        if (p.value == 0.0)
        {
            EXPECT_EQ (p.hix, 0.0) << "flat before the point at t " << p.t;
        }
        if (p.value == 3.0)
        {
            EXPECT_EQ (p.hox, 0.0) << "flat after the point at t " << p.t;
        }
    }
    EXPECT_NE (corners[1].hox, 0.0) << "the rise leaves with a handle";
    EXPECT_TRUE (corners[1].broken && corners[2].broken);
    EXPECT_FALSE (corners.front().broken || corners.back().broken);
}

TEST (PointReduction, DialogOptions)
{
    std::vector<PitchPoint> points { PitchPoint (0.0, 0.5), PitchPoint (0.5, -0.5), PitchPoint (1.0, 1.49) };
    points[1].hox = 0.1;
    points[1].broken = true;
    auto rounded = points;
    applySimplifyOptions (rounded, false, true);
    EXPECT_EQ (rounded[0].value, 1.0) << "halves away from zero";
    EXPECT_EQ (rounded[1].value, -1.0);
    EXPECT_EQ (rounded[2].value, 1.0);
    EXPECT_EQ (rounded[1].hox, 0.1) << "handles stay without Remove Beziers";
    applySimplifyOptions (points, true, false);
    EXPECT_FALSE (points[1].hasHandles());
    EXPECT_FALSE (points[1].broken);
    EXPECT_EQ (points[2].value, 1.49);
}
