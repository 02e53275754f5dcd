#include "pianoroll/panels/expression/LaneCurve.h"
#include "pianoroll/panels/expression/PointDots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using vt::roll::expr::paintPointDot;
using vt::roll::expr::PointDotStamps;

namespace
{
const juce::Colour background (0xff1b2230), ring (0xfff1f5f9), fill (juce::Colour (0xff22c55e).withAlpha (0.9f));

juce::Image blank (int width = 240, int height = 80)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (background);
    return image;
}

/** A dense chain of dots at every kind of place within a pixel, as a lane of thousands of
    points draws them. */
std::vector<juce::Point<float>> chain()
{
    std::vector<juce::Point<float>> out;
    for (int k = 0; k < 300; ++k)
        out.push_back ({ 10.0f + static_cast<float> (k) * 0.73f, 40.0f + 25.0f * std::sin (static_cast<float> (k) * 0.31f) });
    return out;
}

int worstDifference (const juce::Image& a, const juce::Image& b)
{
    int worst = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            worst = std::max ({ worst, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                std::abs (p.getBlue() - q.getBlue()) });
        }
    return worst;
}
} // namespace

TEST (PointDots, StampedDotsLookLikeDotsFilledOneByOne)
{
    auto filled = blank(), stamped = blank();
    {
        juce::Graphics g (filled);
        for (const auto p : chain())
            paintPointDot (g, p, 4.5f, 0.5f, ring, fill);
    }
    PointDotStamps stamps;
    {
        juce::Graphics g (stamped);
        for (const auto p : chain())
        {
            g.setColour (juce::Colours::red.withAlpha (0.3f)); // a faint colour left by the caller
            stamps.draw (g, p, 4.5f, 0.5f, ring, fill);
        }
    }
    EXPECT_GT (worstDifference (blank(), filled), 150) << "the dots are drawn";
    // A stamp lands within 1/16 px of its dot: only edge pixels differ, and only a little
    // (moving the discs themselves by 1/16 px changes such pixels by as much).
    EXPECT_LE (worstDifference (filled, stamped), 40);
    int dotPixels = 0, marked = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 240; ++x)
        {
            dotPixels += filled.getPixelAt (x, y) != background ? 1 : 0;
            const auto p = filled.getPixelAt (x, y), q = stamped.getPixelAt (x, y);
            marked += std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                  std::abs (p.getBlue() - q.getBlue()) })
                              > 12
                          ? 1
                          : 0;
        }
    EXPECT_LT (marked * 10, dotPixels);
    EXPECT_LE (stamps.picturesDrawn(), 64);

    // Another look draws new pictures.
    const int before = stamps.picturesDrawn();
    juce::Graphics g (stamped);
    stamps.draw (g, { 50.0f, 40.0f }, 4.5f, 0.5f, ring, juce::Colours::orange);
    EXPECT_EQ (stamps.picturesDrawn(), before + 1);
    EXPECT_EQ (stamped.getPixelAt (50, 40).getRed(), juce::Colours::orange.getRed());
}

TEST (PointDots, StampsKeepToTheClip)
{
    auto image = blank();
    PointDotStamps stamps;
    {
        juce::Graphics g (image);
        g.reduceClipRegion (0, 0, 100, 80);
        for (const auto p : chain())
            stamps.draw (g, p, 4.5f, 0.5f, ring, fill);
    }
    for (int y = 0; y < 80; ++y)
        for (int x = 100; x < 240; ++x)
            ASSERT_EQ (image.getPixelAt (x, y), background) << x << ", " << y;
    EXPECT_NE (image.getPixelAt (40, 40 + static_cast<int> (25.0f * std::sin ((40.0f - 10.0f) / 0.73f * 0.31f))), background);
}

TEST (LaneCurve, DrawnInBandsItIsTheCurveOfOneLongPath)
{
    // A steep wave of thousands of samples 2 px apart, as a long CC lane gives, and a gentle
    // one; the area starts off a band's grid and the curve runs past both of its ends.
    const juce::Rectangle<int> area (13, 5, 700, 150);
    for (const float steepness : { 0.3f, 0.02f })
    {
        std::vector<juce::Point<float>> samples;
        for (int i = 0; i < 380; ++i)
            samples.push_back ({ 3.7f + 2.0f * static_cast<float> (i), 80.0f + 60.0f * std::sin (static_cast<float> (i) * steepness) });
        const float y0 = 140.0f;
        const auto col = juce::Colour (0xff60a5fa);
        auto banded = blank (760, 160), single = blank (760, 160);
        {
            juce::Graphics g (banded);
            g.reduceClipRegion (area);
            vt::roll::expr::paintLaneCurve (g, samples, y0, area, col);
        }
        {
            juce::Graphics g (single);
            g.reduceClipRegion (area);
            juce::Path line, fill;
            line.startNewSubPath (samples.front());
            fill.startNewSubPath (samples.front());
            for (size_t i = 1; i < samples.size(); ++i)
            {
                line.lineTo (samples[i]);
                fill.lineTo (samples[i]);
            }
            fill.lineTo (samples.back().x, y0);
            fill.lineTo (samples.front().x, y0);
            fill.closeSubPath();
            g.setColour (col.withAlpha (20.0f / 255.0f));
            g.fillPath (fill);
            g.setColour (col.withAlpha (204.0f / 255.0f));
            g.strokePath (line, juce::PathStrokeType (1.5f));
        }
        EXPECT_GT (worstDifference (blank (760, 160), single), 100) << "the curve is drawn";
        // Where a band's clip cuts an edge the renderer rounds its place a little differently.
        EXPECT_LE (worstDifference (banded, single), 2) << "steepness " << steepness;
    }
}
