#include "instrument_panels/SampleView.h"
#include "instrument_panels/WaveformColumns.h"

#include <gtest/gtest.h>

#include <random>

using namespace vt::panels;

TEST (SampleView, ZoomKeepsShortSamplesWholeAndResetsWhenFullyOut)
{
    // Under 256 frames zooming in cannot narrow the view.
    EXPECT_EQ (zoomView ({}, 200, true, 0.5f), (SampleView {}));
    SampleView v;
    for (int i = 0; i < 10; ++i)
        v = zoomView (v, 48000, true, 0.3f);
    EXPECT_GT (v.end, 0);
    EXPECT_GE (v.end - v.start, 256);
    for (int i = 0; i < 40; ++i)
        v = zoomView (v, 48000, false, 0.3f);
    EXPECT_EQ (v, (SampleView {}));
    // Deep zoom stops at 256 frames.
    for (int i = 0; i < 100; ++i)
        v = zoomView (v, 48000, true, 0.9f);
    EXPECT_EQ (v.end - v.start, 256);
}

TEST (SampleView, FrameUnderThePointerStaysPut)
{
    const int length = 1'000'000;
    SampleView v { 300'000, 500'000 }; // far enough from both ends that no clamp interferes
    for (float frac : { 0.0f, 0.25f, 0.5f, 0.9f })
    {
        const double before = v.start + frac * (v.end - v.start);
        const auto in = zoomView (v, length, true, frac);
        EXPECT_NEAR (in.start + frac * (in.end - in.start), before, 2.0) << frac;
        const auto out = zoomView (v, length, false, frac);
        EXPECT_NEAR (out.start + frac * (out.end - out.start), before, 2.0) << frac;
    }
}

TEST (SampleView, PanStopsAtBothEnds)
{
    const SampleView v { 1000, 2000 };
    EXPECT_EQ (panView (v, 10000, 5000.0f, 100.0f), (SampleView { 0, 1000 }));
    EXPECT_EQ (panView (v, 10000, -5000.0f, 100.0f), (SampleView { 9000, 10000 }));
    EXPECT_EQ (panView (v, 10000, -10.0f, 100.0f), (SampleView { 1100, 2100 }));
}

TEST (SampleView, ViewOfALongerSampleIsClampedToAShorterOne)
{
    // A view kept from a long sample must never give a span past a new, shorter sample:
    // the pan bounds would go negative.
    // ({} is the whole sample.) A view past the end shows the whole of a shorter sample, or
    // keeps its span against the end of a longer one; a pan far right stops at the end, and
    // zooming in by 0.8 keeps the middle where it was (never under 256 frames).
    const SampleView old { 50'000, 90'000 };
    struct Case
    {
        int length;
        SampleView clamped;
        int span;
        SampleView panned, zoomed;
    };
    for (const auto& c : { Case { 1000, {}, 1000, {}, { 100, 900 } }, Case { 100, {}, 100, {}, {} }, Case { 1, {}, 1, {}, {} },
                           Case { 60'000, { 50'000, 60'000 }, 10'000, { 50'000, 60'000 }, { 51'000, 59'000 } } })
    {
        EXPECT_EQ (clampView (old, c.length), c.clamped) << c.length;
        EXPECT_EQ (viewSpan (old, c.length), c.span) << c.length;
        EXPECT_EQ (panView (old, c.length, -1000.0f, 100.0f), c.panned) << c.length;
        EXPECT_EQ (zoomView (old, c.length, true, 0.5f), c.zoomed) << c.length;
    }
    EXPECT_EQ (frameAtX ({ 0, 1000 }, 1000, 150.0f, 100.0f), 1000);
    EXPECT_EQ (frameAtX ({ 0, 1000 }, 1000, -5.0f, 100.0f), 0);
}

TEST (WaveformColumns, OverviewGivesTheSamePictureAsAScan)
{
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<float> data (100'003);
    for (auto& s : data)
        s = dist (rng);
    const WaveformOverview overview (data.data(), static_cast<int> (data.size()));
    struct Case
    {
        int start, span, width;
    };
    for (const auto& c : { Case { 0, 100'003, 640 }, Case { 777, 5000, 333 }, Case { 99'000, 1003, 1200 }, Case { 12, 40'000, 7 } })
    {
        const auto scanned = waveformColumns (data.data(), static_cast<int> (data.size()), c.start, c.span, c.width);
        const auto fast = waveformColumns (data.data(), static_cast<int> (data.size()), c.start, c.span, c.width, &overview);
        ASSERT_EQ (scanned.size(), fast.size());
        for (size_t i = 0; i < scanned.size(); ++i)
        {
            EXPECT_EQ (scanned[i].min, fast[i].min) << i;
            EXPECT_EQ (scanned[i].max, fast[i].max) << i;
        }
    }
}

TEST (WaveformColumns, MinAndMaxStartAtZero)
{
    const std::vector<float> positive (1000, 0.5f);
    const auto cols = waveformColumns (positive.data(), 1000, 0, 1000, 10);
    for (const auto& c : cols)
    {
        EXPECT_EQ (c.min, 0.0f);
        EXPECT_EQ (c.max, 0.5f);
    }
    // One frame per column past the end of a short view stays within the data.
    const auto tail = waveformColumns (positive.data(), 1000, 990, 10, 100);
    EXPECT_EQ (tail.size(), 100u);
    EXPECT_EQ (tail.back().max, 0.5f);
}

TEST (WaveformColumns, OverviewNoticesNewDataInTheSameMemory)
{
    std::vector<float> data (10'000, 0.25f);
    const WaveformOverview overview (data.data(), 10'000);
    EXPECT_TRUE (overview.isBuiltFrom (data.data(), 10'000));
    EXPECT_FALSE (overview.isBuiltFrom (data.data(), 9'999));
    // Another sample written into the same buffer must not be drawn from the old overview.
    std::fill (data.begin(), data.end(), -0.5f);
    EXPECT_FALSE (overview.isBuiltFrom (data.data(), 10'000));
    const auto cols = waveformColumns (data.data(), 10'000, 0, 10'000, 10, &overview);
    EXPECT_EQ (cols[3].min, -0.5f);
    EXPECT_EQ (cols[3].max, 0.0f);
}
