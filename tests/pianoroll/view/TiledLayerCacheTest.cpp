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
