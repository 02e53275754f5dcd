/*
 * Draws the plate behind header widgets from one outline, which serves both as the filled area and
 * as the stroked border. The outline function stands alone and can be used for other shapes.
 */
#include "services/HeaderPlate.h"

#include <algorithm>

juce::Path makeChamferedRectPath (juce::Rectangle<float> a, float r, float c)
{
    const float x = a.getX(), y = a.getY(), w = a.getWidth(), h = a.getHeight();
    juce::Path p;
    p.startNewSubPath (x + r, y);
    p.lineTo (x + w - c, y);
    p.lineTo (x + w, y + c);
    p.lineTo (x + w, y + h - r);
    // The control point is the square corner itself, so the curve leaves and meets both edges
    // without a kink.
    p.quadraticTo (x + w, y + h, x + w - r, y + h);
    p.lineTo (x + c, y + h);
    p.lineTo (x, y + h - c);
    p.lineTo (x, y + r);
    p.quadraticTo (x, y, x + r, y);
    p.closeSubPath();
    return p;
}

void paintHeaderPlate (juce::Graphics& g, juce::Rectangle<int> bounds, bool hovered, juce::Colour border,
                       float borderWidth, float highlightShortening)
{
    // Only the size of bounds counts; drawing starts at the graphics origin. A width of 100 gives
    // edges at 0.5 and 99.5, the pixel centres.
    const float w1 = static_cast<float> (std::max (bounds.getWidth() - 1, 0));
    const float h1 = static_cast<float> (std::max (bounds.getHeight() - 1, 0));
    const auto plate = makeChamferedRectPath ({ 0.5f, 0.5f, w1, h1 }, 4.0f, 7.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (hovered ? 0xe8101820u : 0xe0080c14u), 0.5f, 0.5f,
                                             juce::Colour (0xf0040810u), 0.5f, h1 + 0.5f, false));
    g.fillPath (plate);
    g.setColour (juce::Colour (0x15ffffffu));
    g.fillRect (juce::Rectangle<float> (4.5f, 0.5f, std::max (w1 - 9.0f - highlightShortening, 0.0f), 1.0f));
    g.setColour (border);
    g.strokePath (plate, juce::PathStrokeType (borderWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
