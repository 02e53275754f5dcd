#include "pianoroll/tools/GhostBoxSprites.h"

#include <gtest/gtest.h>

// The chord ghost's boxes come from images rendered once: they must look like the boxes drawn
// as paths, wherever within a pixel they land.

namespace
{
/** A background with every pixel different, so a box blended wrongly cannot hide. */
juce::Image background()
{
    juce::Image image (juce::Image::ARGB, 160, 120, true, juce::SoftwareImageType());
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            image.setPixelAt (x, y, juce::Colour (static_cast<juce::uint8> (20 + x), static_cast<juce::uint8> (30 + y), 60));
    return image;
}

struct Difference
{
    int largest = 0;
    double mean = 0.0;
};

Difference compare (const juce::Image& a, const juce::Image& b)
{
    Difference d;
    double total = 0.0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const int worst = std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                          std::abs (p.getBlue() - q.getBlue()) });
            d.largest = std::max (d.largest, worst);
            total += worst;
        }
    d.mean = total / (a.getWidth() * a.getHeight());
    return d;
}
} // namespace

TEST (GhostBoxSprites, BoxesLookAsDrawnAsPathsWhereverTheyLand)
{
    const juce::Colour green (0xff22c55e), amber (0xfff59e0b), accent (0xff6366f1);
    struct Case
    {
        juce::Rectangle<float> box;
        juce::Colour colour;
        float alpha;
        int tolerance; ///< on a channel: rounding alone at whole eighths, an eighth of a pixel's shift otherwise
    };
    const Case cases[] {
        { { 20.0f, 10.0f, 5.875f, 39.2f }, green, 0.25f, 12 },     // an arpeggio step at 1/32
        { { 20.125f, 10.5f, 5.875f, 39.25f }, green, 0.35f, 3 },   // on whole eighths: same rasterisation
        { { 30.96f, 50.03f, 1.4f, 12.0f }, amber, 0.35f, 12 },      // narrower than its rounded corners
        { { 7.51f, 3.49f, 0.3f, 0.6f }, accent, 64.0f / 255.0f, 12 }, // smaller than a pixel
        { { 40.7f, 20.2f, 60.0f, 30.5f }, accent, 89.0f / 255.0f, 12 },
        { { 10.4f, 80.6f, 140.0f, 20.0f }, accent, 0.25f, 0 },       // too large for an image: drawn as paths
        { { -3.3f, -2.6f, 8.0f, 10.0f }, green, 0.25f, 12 },         // partly outside the image
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.box.toString().toStdString());
        const auto fill = c.colour.withAlpha (c.alpha), outline = c.colour.withAlpha (128.0f / 255.0f);
        auto direct = background(), sprite = background();
        {
            juce::Graphics g (direct);
            vt::roll::GhostBoxSprites::drawBoxDirectly (g, c.box, fill, outline);
        }
        vt::roll::GhostBoxSprites sprites;
        for (int twice = 0; twice < 2; ++twice) // the second box comes from the kept image
        {
            auto target = background();
            juce::Graphics g (target);
            sprites.draw (g, c.box, fill, outline);
            sprite = target;
        }
        const auto d = compare (direct, sprite);
        EXPECT_LE (d.largest, c.tolerance);
        EXPECT_LT (d.mean, 0.2);
        EXPECT_NE (compare (direct, background()).largest, 0) << "the box was drawn";
    }
}

TEST (GhostBoxSprites, KeepsABoundedNumberOfImages)
{
    juce::Image target (juce::Image::ARGB, 64, 64, true, juce::SoftwareImageType());
    juce::Graphics g (target);
    vt::roll::GhostBoxSprites sprites;
    for (int i = 0; i < 1000; ++i)
        sprites.draw (g, { 4.0f, 4.0f, 2.0f + static_cast<float> (i) * 0.01f, 10.0f }, juce::Colours::green, juce::Colours::white);
    EXPECT_GT (sprites.size(), 0u);
    EXPECT_LE (sprites.size(), 64u);
}
