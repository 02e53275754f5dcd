#pragma once
#include "pianoroll/RollTestSupport.h"

#include <initializer_list>

namespace vt::test
{
/** Paints only the listed layers (on the cleared background) and returns the image. */
inline juce::Image paintLayers (PianoRollEditor& roll, std::initializer_list<RollLayer> layers, int w = 1000, int h = 650)
{
    const std::vector<RollLayer> keep (layers);
    roll.layerHook = [keep] (juce::Graphics&, RollLayer l) { return std::find (keep.begin(), keep.end(), l) == keep.end(); };
    auto image = paintToImage (roll, w, h);
    roll.layerHook = nullptr;
    return image;
}

/** How many pixels inside r satisfy the test. */
template <typename Pred>
int countPixels (const juce::Image& image, juce::Rectangle<float> r, Pred pred)
{
    int n = 0;
    const auto area = r.getSmallestIntegerContainer().getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += pred (image.getPixelAt (x, y)) ? 1 : 0;
    return n;
}

inline bool isBluish (juce::Colour c) { return c.getBlue() > c.getRed() + 60 && c.getBlue() > 120; }
inline bool isAmber (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 140 && c.getBlue() < 100; }
} // namespace vt::test
