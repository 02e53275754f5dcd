#pragma once
#include "services/SkinManager.h"
#include "pianoroll/RollTestSupport.h"

#include <algorithm>
#include <cmath>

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

/** A clearly coloured pixel of the reference's hue (shades and blends of it included). */
inline bool nearHue (juce::Colour c, juce::Colour ref)
{
    float d = std::abs (c.getHue() - ref.getHue());
    d = std::min (d, 1.0f - d);
    return d < 0.06f && c.getSaturation() > 0.35f && c.getBrightness() > 0.25f;
}
inline bool isAccent (juce::Colour c) { return nearHue (c, juce::Colour (SkinManager::getInstance().getAccentColour())); }
inline bool isAccent2 (juce::Colour c) { return nearHue (c, juce::Colour (SkinManager::getInstance().getAccent2Colour())); }
inline bool isAmber (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 140 && c.getBlue() < 100; }
} // namespace vt::test
