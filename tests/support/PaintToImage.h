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

/** A software renderer that keeps all a painter can ask of it (the clip, the transform, the fill
    and the font) as a window's renderer does, and fills no pixel. */
class PixelFreeRenderer final : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;
    void fillRect (const juce::Rectangle<int>&, bool) override {}
    void fillRect (const juce::Rectangle<float>&) override {}
    void fillRectList (const juce::RectangleList<float>&) override {}
    void fillPath (const juce::Path&, const juce::AffineTransform&) override {}
    void drawImage (const juce::Image&, const juce::AffineTransform&) override {}
    void drawGlyph (int, const juce::AffineTransform&) override {}
    void drawLine (const juce::Line<float>&) override {}
};

/** Runs a component's whole paint (and its children's) as onto a window of its size, and fills
    no pixel: for a test that reads nothing of the pixels but what the component works out as it
    paints (where its parts stand), which it works out as for any paint. */
inline void paintWithoutPixels (juce::Component& c)
{
    const juce::Image image (juce::Image::ARGB, std::max (1, c.getWidth()), std::max (1, c.getHeight()), false);
    PixelFreeRenderer renderer (image);
    juce::Graphics g (renderer);
    c.paintEntireComponent (g, false);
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
