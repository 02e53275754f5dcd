/*
 * Tests how an LFO segment becomes a list of pitch points: the wave shape is repeated over the
 * time span, scaled by depth and laid on a baseline. Without a speed envelope the points of the
 * shape are copied cycle by cycle; with one that is not flat, the wave is sampled at even steps of
 * phase. Both ways have a limit on the number of points. The tests start from one simple sine
 * segment and change single fields, so the expected times and values can be worked out by hand.
 */
#include "generators/lfo/LfoPoints.h"
#include "generators/lfo/WaveformShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// The span is 0 to 1, the baseline is flat at 0 and the depth is 2, so times read as fractions of
// the span and peaks lie at 2 and -2.
LfoSegment sineSegment (double cycles)
{
    LfoSegment s;
    s.t0 = 0.0;
    s.t1 = 1.0;
    s.p0 = s.p1 = 0.0;
    s.cy = cycles;
    s.dp = 2.0;
    s.SP = defaultWaveformPoints();
    return s;
}

std::vector<PitchPoint> flat (double value) { return { PitchPoint (0.0, value), PitchPoint (1.0, value) }; }
} // namespace

TEST (LfoPoints, SettingsThatGiveNoLfoGiveNoPoints)
{
    struct Case { const char* name; void (*edit) (LfoSegment&); };
    // The first entries lie just below the smallest usable cycles and depth; the later ones put a
    // NaN or an infinity into one field at a time.
    const Case cases[] = {
        { "too few cycles", [] (LfoSegment& s) { s.cy = 0.04; } },
        { "empty range", [] (LfoSegment& s) { s.t1 = s.t0; } },
        { "inverted range", [] (LfoSegment& s) { s.t0 = 0.8; s.t1 = 0.2; } },
        { "no depth", [] (LfoSegment& s) { s.dp = 0.0005; } },
        { "no shape", [] (LfoSegment& s) { s.SP.clear(); } },
        { "NaN cycles", [] (LfoSegment& s) { s.cy = std::numeric_limits<double>::quiet_NaN(); } },
        { "infinite end", [] (LfoSegment& s) { s.t1 = std::numeric_limits<double>::infinity(); } },
        { "NaN depth", [] (LfoSegment& s) { s.dp = std::numeric_limits<double>::quiet_NaN(); } },
        { "NaN baseline", [] (LfoSegment& s) { s.p1 = std::numeric_limits<double>::quiet_NaN(); } },
        { "NaN in shape", [] (LfoSegment& s) { s.SP[2].value = std::numeric_limits<double>::quiet_NaN(); } },
        { "infinite speed point", [] (LfoSegment& s) { s.EP = { PitchPoint (0, 1), PitchPoint (1, std::numeric_limits<double>::infinity()) }; } },
    };
    for (const auto& c : cases)
    {
        // Each case starts from a segment that does give points, so the single edit is what
        // empties the result.
        auto s = sineSegment (4.0);
        c.edit (s);
        EXPECT_TRUE (generateLfoPoints (s, {}).empty()) << c.name;
    }
}

TEST (LfoPoints, SineFourCyclesRepeatsTheShapePoints)
{
    const auto pts = generateLfoPoints (sineSegment (4.0), {});
    // The shape has five points whose last coincides with the first of the next cycle, so four
    // cycles give 4 * 4 + 1.
    ASSERT_EQ (pts.size(), 17u);
    const double expected[] = { 0, 2, 0, -2 };
    for (size_t k = 0; k < pts.size(); ++k)
    {
        EXPECT_NEAR (pts[k].t, k / 16.0, 1e-9) << k;
        EXPECT_NEAR (pts[k].value, expected[k % 4], 1e-9) << k;
        EXPECT_FALSE (pts[k].org);
    }
    // The first point keeps only its out-handle, scaled by span / cycles in time
    // and by depth in value.
    EXPECT_EQ (pts[0].hix, 0.0);
    EXPECT_EQ (pts[0].hiy, 0.0);
    // The shape stores its handles with float precision; comparing against the plain double 0.091
    // would miss by more than 1e-12.
    EXPECT_NEAR (pts[0].hox, static_cast<double> (0.091f) / 4.0, 1e-12);
    EXPECT_NEAR (pts[0].hoy, static_cast<double> (0.524f) * 2.0, 1e-12);
    EXPECT_NEAR (pts[2].hiy, static_cast<double> (0.524f) * 2.0, 1e-12);
}

TEST (LfoPoints, PartialCyclesEndOnTheLastShapePointReached)
{
    struct Case { double cycles; size_t count; double lastT; double lastValue; };
    const Case cases[] = {
        { 2.5, 11, 1.0, 0.0 },  // two cycles plus the 0.25 and 0.5 points of the third
        { 0.5, 2, 0.5, 2.0 },   // 0, peak, 0 - the short-LFO trim drops the last zero
        { 1.0, 5, 1.0, 0.0 },
    };
    for (const auto& c : cases)
    {
        const auto pts = generateLfoPoints (sineSegment (c.cycles), {});
        ASSERT_EQ (pts.size(), c.count) << c.cycles;
        EXPECT_NEAR (pts.back().t, c.lastT, 1e-9) << c.cycles;
        EXPECT_NEAR (pts.back().value, c.lastValue, 1e-9) << c.cycles;
    }
}

TEST (LfoPoints, SlowSpeedEnvelopeSamplesTwoCyclesOverTheWholeSpan)
{
    auto s = sineSegment (4.0);
    s.EP = flat (0.5);
    const auto pts = generateLfoPoints (s, {});
    // Speed 0.5 turns four cycles into two, and 2 * 8 + 1 is 17. The count equals that of the
    // plain sine by coincidence, so the values below tell the two ways apart.
    ASSERT_EQ (pts.size(), 17u);
    EXPECT_NEAR (pts.front().t, 0.0, 1e-9);
    EXPECT_NEAR (pts.back().t, 1.0, 1e-9);
    // Two sine cycles sampled eight times each: the peak sits at phase 0.25.
    EXPECT_NEAR (pts[2].value, 2.0, 1e-6);
    EXPECT_NEAR (pts[6].value, -2.0, 1e-6);
    // Sampled points are joined by smooth handles, never broken.
    EXPECT_EQ (pts.front().hix, 0.0);
    EXPECT_GT (pts.front().hox, 0.0);
    EXPECT_LT (pts.back().hix, 0.0);
    EXPECT_EQ (pts.back().hox, 0.0);
    for (const auto& p : pts)
        EXPECT_FALSE (p.broken);
}

TEST (LfoPoints, FastSpeedEnvelopeEndsHalfWayWithFourCycles)
{
    auto s = sineSegment (4.0);
    s.t0 = 0.2;
    s.t1 = 0.6;
    s.EP = flat (2.0);
    const auto pts = generateLfoPoints (s, {});
    // At double speed the four cycles are used up after half of the 0.4 span, at 0.2 + 0.2. Eight
    // samples a cycle plus the end give 33.
    ASSERT_EQ (pts.size(), 33u);
    EXPECT_NEAR (pts.front().t, 0.2, 1e-9);
    EXPECT_NEAR (pts.back().t, 0.4, 1e-6);
}

TEST (LfoPoints, ThreePointsAtOneAreNotAFlatEnvelope)
{
    EXPECT_TRUE (vt::lfo::isFlatSpeedEnvelope ({}));
    // Values close to 1 count as flat, so a barely moved envelope still keeps the exact shape
    // points.
    EXPECT_TRUE (vt::lfo::isFlatSpeedEnvelope (flat (1.005)));
    EXPECT_FALSE (vt::lfo::isFlatSpeedEnvelope (flat (0.5)));
    // The number of points matters as well as their values: a middle point makes the envelope
    // count as edited even at speed 1.
    EXPECT_FALSE (vt::lfo::isFlatSpeedEnvelope ({ PitchPoint (0, 1), PitchPoint (0.5, 1), PitchPoint (1, 1) }));
}

TEST (LfoPoints, BaselineDepthEnvelopeAndBaseCurveShapeTheValues)
{
    auto s = sineSegment (1.0);
    s.SP = makeTriangleShape();
    s.p1 = 4.0;
    auto pts = generateLfoPoints (s, {});
    // One triangle cycle has points at 0, 0.25, 0.75 and 1, with no point at the middle crossing.
    ASSERT_EQ (pts.size(), 4u);
    EXPECT_NEAR (pts[1].value, 1.0 + 2.0, 1e-9);  // baseline at t 0.25 is 1
    EXPECT_NEAR (pts[2].value, 3.0 - 2.0, 1e-9);  // baseline at t 0.75 is 3
    EXPECT_NEAR (pts[3].value, 4.0, 1e-9);

    s.DP = { PitchPoint (0, 0), PitchPoint (1, 1) };
    pts = generateLfoPoints (s, {});
    // The depth envelope is 0.25 at t 0.25, so the peak adds 0.5 to the baseline and not 2.
    EXPECT_NEAR (pts[1].value, 1.0 + 2.0 * 0.25, 1e-9);

    s.DP.clear();
    pts = generateLfoPoints (s, [] (double x) { return 10.0 * x; });
    // A base curve takes the place of the line from p0 to p1: the end lands on 10 although p1 is
    // still 4.
    EXPECT_NEAR (pts[1].value, 2.5 + 2.0, 1e-9);
    EXPECT_NEAR (pts[3].value, 10.0, 1e-9);
}

TEST (LfoPoints, PerpendicularModeTiltsAboutTheStart)
{
    auto s = sineSegment (2.0);
    const auto plain = generateLfoPoints (s, {});
    s.perp = true;
    // With equal ends there is no slope to tilt by, so the mode must change nothing, not even by
    // rounding.
    EXPECT_EQ (generateLfoPoints (s, {}), plain);

    s.p1 = 4.0;
    const auto tilted = generateLfoPoints (s, {});
    ASSERT_FALSE (tilted.empty());
    EXPECT_NEAR (tilted.front().t, 0.0, 1e-12);
    EXPECT_NEAR (tilted.front().value, 0.0, 1e-12);
    // The flat baseline is rotated by 45 degrees (4 value units per time unit):
    // the last zero crossing lies at cos 45 in time, 4 sin 45 in value.
    const double r = std::sqrt (0.5);
    // The crossing at t 1 moves to about 0.707 in time and 2.83 in value, so tilted points no
    // longer reach the end of the span.
    EXPECT_NEAR (tilted.back().t, r, 1e-9);
    EXPECT_NEAR (tilted.back().value, 4.0 * r, 1e-9);
}

TEST (LfoPoints, HugeCycleCountsAreCappedAndStayOrdered)
{
    auto s = sineSegment (1.0e4);
    s.SP = makeTriangleShape();
    const auto pts = generateLfoPoints (s, {});
    // Uncapped, 10000 triangle cycles would need 3 * 10000 + 1 points.
    EXPECT_EQ (pts.size(), vt::lfo::maxGeneratedPoints);
    // The comparison is strict: thinning out or rounding may not leave two points at the same
    // time.
    for (size_t i = 1; i < pts.size(); ++i)
        ASSERT_GT (pts[i].t, pts[i - 1].t) << i;

    // 0.7 is not flat, so this checks the limit of the sampled way too.
    s.EP = flat (0.7);
    EXPECT_LE (generateLfoPoints (s, {}).size(), 4096u);
}
