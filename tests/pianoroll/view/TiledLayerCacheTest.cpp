#include "pianoroll/view/TiledLayerCache.h"

#include <gtest/gtest.h>

using vt::roll::TiledLayerCache;

// A view that keeps moving hands the pictures of tiles it left behind to the tiles coming
// into sight. A transparent layer's reused picture must show only what its new tile paints.
TEST (TiledLayerCache, AReusedPictureShowsNothingOfItsLastTile)
{
    constexpr int W = TiledLayerCache::tileWidth, H = TiledLayerCache::tileHeight;
    TiledLayerCache cache (false);
    // The first column is solid red; every other tile paints only a blue mark in its corner.
    const TiledLayerCache::PaintTile paint = [] (juce::Graphics& g, juce::Rectangle<int> tile) {
        g.setColour (tile.getX() == 0 ? juce::Colours::red : juce::Colours::blue);
        if (tile.getX() == 0)
            g.fillAll();
        else
            g.fillRect (0, 0, 4, 4);
    };
    juce::Image frame (juce::Image::ARGB, W, H, true);
    const auto drawAt = [&] (std::int64_t column) {
        frame.clear (frame.getBounds());
        juce::Graphics g (frame);
        cache.draw (g, frame.getBounds(), { column * W, 0 }, paint);
    };
    drawAt (0);
    ASSERT_EQ (frame.getPixelAt (100, 100), juce::Colours::red);

    // One tile to the right per frame, well past the point where the red tile is dropped and
    // its picture painted over for a tile coming into sight.
    for (std::int64_t column = 1; column < 60; ++column)
    {
        drawAt (column);
        ASSERT_EQ (frame.getPixelAt (1, 1), juce::Colours::blue) << column;
        ASSERT_EQ (frame.getPixelAt (100, 100).getAlpha(), 0) << "column " << column << " shows its picture's last tile";
    }
}

// A tile is painted only in the rows a view shows of it, the rest when they come into sight:
// a tile made in pieces is the very tile painted whole, and a view that moves sideways paints
// no row it does not show.
TEST (TiledLayerCache, ATilePaintedRowsAtATimeIsTheTilePaintedWhole)
{
    constexpr int W = TiledLayerCache::tileWidth, H = TiledLayerCache::tileHeight;
    for (const bool opaque : { true, false })
    {
        int rowsPainted = 0;
        // Antialiased edges on fractional rows and a curve crossing every row.
        const TiledLayerCache::PaintTile paint = [&rowsPainted] (juce::Graphics& g, juce::Rectangle<int> tile) {
            rowsPainted += g.getClipBounds().getHeight();
            const auto x0 = static_cast<float> (tile.getX()), y0 = static_cast<float> (tile.getY());
            for (float y = 0.3f; y < static_cast<float> (H); y += 17.7f)
            {
                g.setColour (juce::Colour::fromHSV (std::fmod ((y0 + y) / 300.0f, 1.0f), 0.6f, 0.8f, 1.0f));
                g.fillRect (0.0f, y, static_cast<float> (W), 17.7f);
            }
            juce::Path curve;
            curve.startNewSubPath (-x0, 40.0f - y0);
            for (float x = 0.0f; x < 3000.0f; x += 4.0f)
                curve.lineTo (x - x0, 40.0f + 0.13f * x + 20.0f * std::sin (x / 60.0f) - y0);
            g.setColour (juce::Colours::white.withAlpha (0.6f));
            g.strokePath (curve, juce::PathStrokeType (9.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        };
        const auto frameOf = [&] (TiledLayerCache& cache, int viewHeight, std::int64_t contentX, std::int64_t contentY) {
            juce::Image frame (juce::Image::ARGB, W, viewHeight, true);
            juce::Graphics g (frame);
            cache.draw (g, frame.getBounds(), { contentX, contentY }, paint);
            return frame;
        };

        TiledLayerCache whole (opaque, juce::Colours::black);
        const auto expected = frameOf (whole, H, W, H);
        rowsPainted = 0;

        TiledLayerCache pieces (opaque, juce::Colours::black);
        // The tile's middle, then rows above it, then below, as a view scrolling up and down.
        frameOf (pieces, 50, W, H + 100);
        frameOf (pieces, 50, W, H + 37);
        frameOf (pieces, 80, W, H + 140);
        frameOf (pieces, 40, W, H + 216);
        frameOf (pieces, 40, W, H);
        EXPECT_EQ (rowsPainted, H) << "every row once";
        const auto assembled = frameOf (pieces, H, W, H);
        EXPECT_EQ (rowsPainted, H) << "nothing painted again";
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ (assembled.getPixelAt (x, y), expected.getPixelAt (x, y)) << (opaque ? "opaque" : "transparent")
                                                                                    << " at " << x << ", " << y;

        // A short view moving sideways paints only its own rows of each new tile.
        rowsPainted = 0;
        TiledLayerCache sideways (opaque, juce::Colours::black);
        for (std::int64_t x = 0; x < 8 * W; x += W / 3)
            frameOf (sideways, 60, x, H + 30);
        EXPECT_EQ (rowsPainted, 60 * 9) << "nine tiles, sixty rows of each";
    }
}

// A window that draws a few small areas (a button's highlight, a line of the status strip)
// paints the tiles under them only: the others wait for a paint that shows them, and are
// then the same as if painted at once.
TEST (TiledLayerCache, APaintOfSmallAreasPaintsOnlyTheTilesUnderThem)
{
    constexpr int W = TiledLayerCache::tileWidth, H = TiledLayerCache::tileHeight;
    const TiledLayerCache::PaintTile paint = [] (juce::Graphics& g, juce::Rectangle<int> tile) {
        g.setColour (juce::Colour::fromHSV (static_cast<float> (tile.getX() / W + 3 * (tile.getY() / H)) / 9.0f, 0.7f, 0.9f, 1.0f));
        g.fillAll();
    };
    const juce::Rectangle<int> view (0, 0, 3 * W, 3 * H);
    TiledLayerCache whole (true, juce::Colours::black);
    juce::Image expected (juce::Image::RGB, view.getWidth(), view.getHeight(), true);
    {
        juce::Graphics g (expected);
        whole.draw (g, view, { 0, 0 }, paint);
    }
    ASSERT_EQ (whole.tilesPainted(), 9);

    TiledLayerCache cache (true, juce::Colours::black);
    juce::Image frame (juce::Image::RGB, view.getWidth(), view.getHeight(), true);
    {
        juce::Graphics g (frame);
        juce::RectangleList<int> areas;
        areas.add ({ 3 * W - 40, 10, 40, 200 });    // in the top right tile
        areas.add ({ 20, 2 * H + 100, 300, 20 }); // in the bottom left one
        g.reduceClipRegion (areas);
        cache.draw (g, view, { 0, 0 }, paint);
    }
    EXPECT_EQ (cache.tilesPainted(), 2);
    EXPECT_EQ (frame.getPixelAt (3 * W - 20, 100), expected.getPixelAt (3 * W - 20, 100));
    EXPECT_EQ (frame.getPixelAt (100, 2 * H + 110), expected.getPixelAt (100, 2 * H + 110));
    {
        juce::Graphics g (frame);
        cache.draw (g, view, { 0, 0 }, paint);
    }
    EXPECT_EQ (cache.tilesPainted(), 9) << "each tile painted once";
    for (int y = 0; y < view.getHeight(); y += 37)
        for (int x = 0; x < view.getWidth(); x += 41)
            ASSERT_EQ (frame.getPixelAt (x, y), expected.getPixelAt (x, y)) << x << ", " << y;
}
