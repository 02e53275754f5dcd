#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdlib>

namespace vt::test
{
/** Paints a component (and its children) into an image without a window. */
inline juce::Image paintToImage (juce::Component& c, int width, int height)
{
    c.setSize (width, height);
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

/** Paints only `area` of a component (and its children) as a repaint of that area would: the
    clip is the area, the image is the area's size and its top left is the area's. What the
    component works out as it paints (where its parts stand) it works out as for a whole paint;
    only the pixels outside the area are left out. */
inline juce::Image paintAreaToImage (juce::Component& c, juce::Rectangle<int> area)
{
    area = area.getIntersection (c.getLocalBounds());
    if (area.isEmpty())
        area = c.getLocalBounds().withSize (1, 1); // still a paint, of one pixel
    juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    juce::Graphics g (image);
    g.setOrigin (-area.getPosition());
    c.paintEntireComponent (g, false);
    return image;
}

/** The largest difference of a colour channel between two images inside an area. */
inline int worstChannelDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int worst = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            worst = std::max ({ worst, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                std::abs (p.getBlue() - q.getBlue()) });
        }
    return worst;
}
} // namespace vt::test
