#include "pianoroll/view/SpriteCache.h"

#include <gtest/gtest.h>

namespace
{
/** A soft-edged disc at a fractional place: any error in keeping the place within a pixel
    shows in its anti-aliased edge. */
void disc (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c)
{
    g.setColour (c);
    g.fillEllipse (r);
}

juce::Image blank() { return juce::Image (juce::Image::ARGB, 120, 80, true); }

int largestDifference (const juce::Image& a, const juce::Image& b)
{
    int worst = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            for (const auto d : { p.getRed() - q.getRed(), p.getGreen() - q.getGreen(), p.getBlue() - q.getBlue(),
                                  p.getAlpha() - q.getAlpha() })
                worst = std::max (worst, std::abs (d));
        }
    return worst;
}
} // namespace

TEST (SpriteCache, ACopyLandsWherePaintingWouldAndOnlyANewKeyPaints)
{
    vt::roll::SpriteCache cache;
    const juce::Rectangle<float> r (10.25f, 20.625f, 17.5f, 11.25f); // fractions that survive whole-pixel moves exactly
    const auto draw = [&] (juce::Image& image, juce::Rectangle<float> at, juce::Colour c) {
        juce::Graphics g (image);
        cache.draw (g, at.expanded (2.0f), { 7.0, (double) c.getARGB() }, [&] (juce::Graphics& sg) { disc (sg, at, c); });
    };

    auto first = blank();
    draw (first, r, juce::Colours::orange);
    EXPECT_EQ (cache.spritesPainted(), 1);

    // The same element again, and moved by whole pixels: copies of the one picture.
    auto again = blank();
    draw (again, r, juce::Colours::orange);
    auto moved = blank();
    draw (moved, r.translated (31.0f, 9.0f), juce::Colours::orange);
    EXPECT_EQ (cache.spritesPainted(), 1);
    EXPECT_EQ (largestDifference (first, again), 0);
    EXPECT_EQ (largestDifference (first.getClippedImage ({ 0, 0, 89, 71 }), moved.getClippedImage ({ 31, 9, 89, 71 })), 0);

    // Matches a direct paint of the same element over the same (transparent) ground.
    auto direct = blank();
    {
        juce::Graphics g (direct);
        disc (g, r, juce::Colours::orange);
    }
    EXPECT_LE (largestDifference (first, direct), 1);

    // A fraction of a pixel elsewhere, or another colour, is another picture.
    auto shifted = blank();
    draw (shifted, r.translated (0.5f, 0.0f), juce::Colours::orange);
    EXPECT_EQ (cache.spritesPainted(), 2);
    EXPECT_GT (largestDifference (first, shifted), 0);
    auto other = blank();
    draw (other, r, juce::Colours::blue);
    EXPECT_EQ (cache.spritesPainted(), 3);
    EXPECT_GT (largestDifference (first, other), 0);
}

TEST (SpriteCache, ShowsNothingOutsideItsAreaAndKeepsABoundedNumber)
{
    vt::roll::SpriteCache cache;
    auto image = blank();
    {
        juce::Graphics g (image);
        // The painter fills far beyond the area it was given.
        cache.draw (g, { 40.0f, 30.0f, 10.0f, 10.0f }, { 1.0 }, [] (juce::Graphics& sg) { sg.fillAll (juce::Colours::red); });
    }
    EXPECT_EQ (image.getPixelAt (45, 35), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (39, 35).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (50, 35).getAlpha(), 0);

    juce::Graphics g (image);
    for (int i = 0; i < 1000; ++i)
        cache.draw (g, { 1.0f, 1.0f, 4.0f, 4.0f }, { 2.0, (double) i }, [] (juce::Graphics&) {});
    EXPECT_LE (cache.spritesHeld(), vt::roll::SpriteCache::maxSprites);
}
