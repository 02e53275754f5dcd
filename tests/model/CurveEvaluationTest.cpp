#include "model/CurveEvaluation.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

PitchPoint pt (double t, double v, bool org = false)
{
    PitchPoint p (t, v);
    p.org = org;
    return p;
}

TEST (PitchCurve, GlidesFromZeroToTheFirstPointAndHoldsTheLast)
{
    const std::vector<PitchPoint> one { pt (0.5, 2.0) };
    EXPECT_DOUBLE_EQ (evaluatePitchCurve (one, 0.25), 1.0);
    EXPECT_DOUBLE_EQ (evaluatePitchCurve (one, 0.5), 2.0);
    EXPECT_DOUBLE_EQ (evaluatePitchCurve (one, 1.0), 2.0);
    EXPECT_DOUBLE_EQ (evaluatePitchCurve ({}, 0.3), 0.0);
    EXPECT_DOUBLE_EQ (evaluatePitchCurve (one, -0.5), 0.0); // no extrapolation before the start

    // A first point at t 0 (or below 0.0001) gives its value without a glide.
    EXPECT_DOUBLE_EQ (evaluatePitchCurve (std::vector { pt (0.0, 3.0), pt (1.0, 3.0) }, 0.0), 3.0);
    EXPECT_DOUBLE_EQ (evaluatePitchCurve (std::vector { pt (0.00005, -1.0) }, 0.0), -1.0);
}

TEST (PitchCurve, TrailingOrgPointsDoNotPullTheCurveBack)
{
    const std::vector<PitchPoint> pts { pt (0.5, 2.0), pt (1.0, 0.0, true) };
    EXPECT_DOUBLE_EQ (evaluatePitchCurve (pts, 0.9), 2.0);
    EXPECT_DOUBLE_EQ (evaluatePitchCurve (pts, 1.0), 2.0);
    // Only org points: one point always remains.
    EXPECT_DOUBLE_EQ (evaluatePitchCurve (std::vector { pt (0.0, 4.0, true) }, 0.5), 4.0);
}

TEST (Curves, EqualTPointsAndCoincidentPoints)
{
    const std::vector<PitchPoint> pts { pt (0.2, 0.0), pt (0.5, 0.2), pt (0.5, 0.6), pt (0.8, 0.0) };
    // Bisection picks the later point, which starts the next segment ...
    EXPECT_DOUBLE_EQ (evaluatePitchCurve (pts, 0.5), 0.6);
    EXPECT_DOUBLE_EQ (evaluateExpressionCurve (pts, 0.5), 0.6);
    // ... the list-order scans pick the first bracketing pair.
    EXPECT_DOUBLE_EQ (evaluateCurve (pts, 0.5), 0.2);
    EXPECT_DOUBLE_EQ (interpolatePoints (pts, 0.5), 0.2);

    // Between points closer than 0.0001 every evaluator gives the left value.
    const std::vector<PitchPoint> close { pt (0.0, 0.1), pt (0.5, 0.3), pt (0.50005, 0.9), pt (1.0, 0.9) };
    for (double x : { 0.50001, 0.50004 })
    {
        EXPECT_DOUBLE_EQ (evaluatePitchCurve (close, x), 0.3);
        EXPECT_DOUBLE_EQ (evaluateExpressionCurve (close, x), 0.3);
        EXPECT_DOUBLE_EQ (evaluateCurve (close, x), 0.3);
        EXPECT_DOUBLE_EQ (interpolatePoints (close, x), 0.3);
    }
}

TEST (Curves, BezierSegmentsFollowTheirHandles)
{
    PitchPoint a (0.0, 0.0), b (1.0, 1.0);
    a.hox = 0.5; // ease out of a: slow start
    b.hix = -0.5;
    const std::vector<PitchPoint> pts { a, b };
    const double mid = evaluateCurve (pts, 0.5);
    EXPECT_NEAR (mid, 0.5, 1e-3); // symmetric ease: passes through the centre
    EXPECT_LT (evaluateCurve (pts, 0.2), 0.2); // slower than the straight line early on
    EXPECT_GT (evaluateCurve (pts, 0.8), 0.8);

    // Only a's out-handle and b's in-handle make a segment curved.
    PitchPoint c (0.0, 0.0), d (1.0, 1.0);
    c.hix = -0.3, c.hiy = 5.0;
    d.hox = 0.3, d.hoy = 5.0;
    EXPECT_DOUBLE_EQ (evaluateCurve (std::vector { c, d }, 0.3), 0.3);
}

TEST (Curves, HandleReachingPastTheSegmentIsClampedInX)
{
    // hox larger than dt: the control point's x is the segment's right end,
    // its y is kept. Same as a handle of exactly dt.
    PitchPoint a (0.0, 0.0), b (0.5, 1.0);
    a.hox = 2.0, a.hoy = 0.4;
    PitchPoint a2 = a;
    a2.hox = 0.5;
    for (double x : { 0.1, 0.25, 0.4 })
        EXPECT_DOUBLE_EQ (evaluateCurve (std::vector { a, b }, x), evaluateCurve (std::vector { a2, b }, x));
    // Still monotone in x and finite.
    double prev = -1.0;
    for (int i = 0; i <= 50; ++i)
    {
        const double v = evaluateCurve (std::vector { a, b }, i * 0.01);
        EXPECT_TRUE (std::isfinite (v));
        EXPECT_GE (v, prev - 1e-9);
        prev = v;
    }
}

TEST (Curves, NewtonSolveStopsOnFlatSlopeWithinEightSteps)
{
    // Both control points at the ends in x: X'(s) vanishes at the ends; the
    // solve must stop there instead of dividing by ~0.
    PitchPoint a (0.0, 0.0), b (1.0, 1.0);
    a.hox = 1.0, a.hoy = 0.0;
    b.hix = -1.0, b.hiy = 0.0;
    for (double x : { 0.0, 1e-7, 0.5, 1.0 - 1e-7 })
    {
        const double v = evaluateCurve (std::vector { a, b }, x);
        EXPECT_TRUE (std::isfinite (v)) << x;
        EXPECT_GE (v, -1e-9);
        EXPECT_LE (v, 1.0 + 1e-9);
    }
}

TEST (PitchCurve, OriginSegmentUsesTheFirstPointsInHandle)
{
    PitchPoint p (0.5, 2.0);
    p.hix = -0.25;
    p.hiy = -1.0;
    const std::vector<PitchPoint> pts { p };
    EXPECT_DOUBLE_EQ (evaluatePitchCurve (pts, 0.0), 0.0);
    EXPECT_NEAR (evaluatePitchCurve (pts, 0.5), 2.0, 1e-9);
    const double quarter = evaluatePitchCurve (pts, 0.25);
    EXPECT_TRUE (std::isfinite (quarter));
    EXPECT_NE (quarter, 1.0); // not the straight glide
}

TEST (ExpressionCurve, EmptySingleClampedAndNaN)
{
    EXPECT_DOUBLE_EQ (evaluateExpressionCurve ({}, 0.3), 0.5);
    const std::vector<PitchPoint> single { pt (0.3, 1.4) };
    for (double t : { 0.0, 0.3, 0.9 })
        EXPECT_DOUBLE_EQ (evaluateExpressionCurve (single, t), 1.0);
    const std::vector<PitchPoint> two { pt (0.0, -1.0), pt (1.0, 3.0) };
    EXPECT_DOUBLE_EQ (evaluateExpressionCurve (two, 0.5), 1.0);
    EXPECT_DOUBLE_EQ (evaluateExpressionCurve (two, 0.1), 0.0);
    EXPECT_DOUBLE_EQ (evaluateExpressionCurve (two, nan), 0.5);
    // A NaN value never leaks out.
    EXPECT_DOUBLE_EQ (evaluateExpressionCurve (std::vector { pt (0.0, nan), pt (1.0, nan) }, 0.5), 0.5);
}

TEST (Curves, EmptyAndNaNInputsOfTheGeneralEvaluators)
{
    EXPECT_DOUBLE_EQ (evaluateCurve ({}, 0.5), 0.0);
    EXPECT_DOUBLE_EQ (interpolatePoints ({}, 0.5), 0.0);
    const std::vector<PitchPoint> pts { pt (0.0, 1.0), pt (1.0, 3.0) };
    EXPECT_DOUBLE_EQ (evaluateCurve (pts, nan), 0.0);
    EXPECT_DOUBLE_EQ (interpolatePoints (pts, nan), 3.0);
    EXPECT_TRUE (std::isfinite (evaluatePitchCurve (pts, nan)));
    EXPECT_DOUBLE_EQ (interpolatePoints (pts, 0.25), 1.5);

    // Unsorted lists are not repaired but never crash.
    const std::vector<PitchPoint> unsorted { pt (0.8, 1.0), pt (0.2, 2.0), pt (0.5, 3.0) };
    for (double x : { 0.1, 0.3, 0.6, 0.9 })
    {
        EXPECT_TRUE (std::isfinite (evaluatePitchCurve (unsorted, x)));
        EXPECT_TRUE (std::isfinite (evaluateExpressionCurve (unsorted, x)));
        EXPECT_TRUE (std::isfinite (evaluateCurve (unsorted, x)));
    }
}

TEST (StraightCheck, CasesFromTheChopRules)
{
    const std::vector<PitchPoint> line { pt (0.0, 0.0), pt (0.5, 6.0), pt (1.0, 12.0) };
    EXPECT_TRUE (isCurveSegmentStraight (line, {}, 0.0, 1.0, 0.005));
    EXPECT_TRUE (isCurveSegmentStraight ({}, {}, 0.2, 0.4, 0.005));

    const std::vector<PitchPoint> bent { pt (0.0, 0.0), pt (0.5, 9.0), pt (1.0, 12.0) };
    EXPECT_FALSE (isCurveSegmentStraight (bent, {}, 0.0, 1.0, 0.005));
    EXPECT_TRUE (isCurveSegmentStraight (bent, {}, 0.0, 0.5, 0.005)); // no inner point

    auto handled = line;
    handled[1].hox = 0.1;
    EXPECT_FALSE (isCurveSegmentStraight (handled, {}, 0.0, 1.0, 0.005));

    auto outAtStart = line;
    outAtStart[0].hoy = 1.0;
    EXPECT_FALSE (isCurveSegmentStraight (outAtStart, {}, 0.0, 1.0, 0.005));

    LfoSegment lfo;
    lfo.t0 = 0.6, lfo.t1 = 0.8;
    EXPECT_TRUE (isCurveSegmentStraight (line, std::vector { lfo }, 0.0, 0.5, 0.005)); // no generated points
    lfo.GP = { pt (0.6, 0.0), pt (0.8, 1.0) };
    EXPECT_FALSE (isCurveSegmentStraight (line, std::vector { lfo }, 0.0, 0.7, 0.005));
    EXPECT_TRUE (isCurveSegmentStraight (line, std::vector { lfo }, 0.0, 0.6, 0.005)); // touching only
}
} // namespace
