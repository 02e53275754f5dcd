#include "instrument_panels/PanelGraphs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace vt::panels;

TEST (FilterResponse, LevelsAtTheCutoffAndTheClamps)
{
    // LP 12 with no resonance (Q 0.5) is 6 dB down at its cutoff.
    EXPECT_NEAR (filterResponseDb (0, 1000.0, 1000.0, 0.0), -6.0206, 1e-3);
    EXPECT_NEAR (filterResponseDb (1, 1000.0, 1000.0, 0.0), -12.041, 1e-3);
    // Far above a low pass, below a high pass: the floor; a resonant peak: the ceiling.
    EXPECT_DOUBLE_EQ (filterResponseDb (1, 20000.0, 20.0, 0.0), -24.0);
    EXPECT_DOUBLE_EQ (filterResponseDb (2, 20.0, 20000.0, 0.0), -24.0);
    EXPECT_DOUBLE_EQ (filterResponseDb (0, 1000.0, 1000.0, 1.0), 18.0);
    // Well below a low pass it is flat; the notch cuts at its centre.
    EXPECT_NEAR (filterResponseDb (0, 20.0, 20000.0, 0.0), 0.0, 1e-3);
    EXPECT_DOUBLE_EQ (filterResponseDb (4, 1000.0, 1000.0, 0.5), -24.0);
}

TEST (FilterResponse, CurveSpansTwentyHertzToTwentyKilohertz)
{
    EXPECT_DOUBLE_EQ (responseColumnFrequency (0, 200), 20.0);
    EXPECT_NEAR (responseColumnFrequency (100, 200), 20.0 * std::sqrt (1000.0), 1e-9);
    const auto ys = filterResponseCurve (0, 20000.0, 0.0, 200, 100.0f);
    ASSERT_EQ (ys.size(), 200u);
    // Level 0 dB sits on the middle; -24 dB is 0.45 of the height below it.
    EXPECT_NEAR (ys[0], 0.0f, 0.01f);
    const auto floor = filterResponseCurve (1, 20.0, 0.0, 10, 100.0f);
    EXPECT_NEAR (floor[9], -45.0f, 1e-4f);
    EXPECT_NEAR (cutoffPosition (632.455532, 300.0f), 150.0f, 0.01f);
}

TEST (EnvelopeGraph, SegmentsFillTheWidthWithTheirMinimums)
{
    struct Case
    {
        double a, h, d, r;
        float width;
    };
    for (const auto& c : { Case { 0.005, 0.0, 0.1, 0.05, 200.0f }, Case { 1.0, 1.0, 1.0, 1.0, 300.0f }, Case { 0.0, 0.0, 0.0, 0.0, 100.0f },
                           Case { 32.0, 0.0, 32.0, 32.0, 120.0f } })
    {
        const auto w = envelopeSegmentWidths (c.a, c.h, c.d, c.r, c.width);
        EXPECT_NEAR (std::accumulate (w.begin(), w.end(), 0.0f), c.width, 1e-3f);
        EXPECT_GT (w[0], 3.0f);
        EXPECT_GT (w[3], 3.0f);
        EXPECT_GT (w[4], 3.0f);
        if (c.h <= 0.0001)
        {
            EXPECT_FLOAT_EQ (w[1], 0.0f);
        }
    }
    // Equal times get equal shares.
    const auto even = envelopeSegmentWidths (0.2, 0.2, 0.2, 0.2, 500.0f);
    for (float s : even)
        EXPECT_NEAR (s, 100.0f, 1e-3f);
}

TEST (EnvelopeGraph, DotFollowsTheStage)
{
    const std::array<float, 5> w { 10.0f, 10.0f, 10.0f, 10.0f, 10.0f };
    EXPECT_FLOAT_EQ (envelopeDotX (w, 1, 0.5f, 0.5), 5.0f);  // attack by level
    EXPECT_FLOAT_EQ (envelopeDotX (w, 2, 1.0f, 0.5), 15.0f); // hold in the middle
    EXPECT_FLOAT_EQ (envelopeDotX (w, 3, 0.75f, 0.5), 25.0f); // halfway from 1 to sustain
    EXPECT_FLOAT_EQ (envelopeDotX (w, 4, 0.5f, 0.5), 35.0f);
    EXPECT_FLOAT_EQ (envelopeDotX (w, 5, 0.25f, 0.5), 45.0f); // halfway from sustain to 0
}
