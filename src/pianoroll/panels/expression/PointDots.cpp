#include "pianoroll/panels/expression/PointDots.h"

#include <algorithm>
#include <cmath>

namespace vt::roll::expr
{
void paintPointDot (juce::Graphics& g, juce::Point<float> at, float e, float ring, juce::Colour ringColour, juce::Colour fillColour)
{
    // The outline is a slightly larger disc under the point: two fills cost far less than a
    // stroked ellipse.
    g.setColour (ringColour);
    g.fillEllipse (at.x - e - ring, at.y - e - ring, 2.0f * (e + ring), 2.0f * (e + ring));
    g.setColour (fillColour);
    g.fillEllipse (at.x - e + ring, at.y - e + ring, 2.0f * (e - ring), 2.0f * (e - ring));
}

void PointDotStamps::draw (juce::Graphics& g, juce::Point<float> at, float e, float ring, juce::Colour ringColour, juce::Colour fillColour)
{
    const float reach = e + ring + 1.0f;
    // Pictures are made for screen pixels at a fixed size; anything else is painted directly.
    if (! std::isfinite (at.x) || ! std::isfinite (at.y) || std::abs (at.x) > 1.0e6f || std::abs (at.y) > 1.0e6f
        || 2.0f * reach + 1.0f > static_cast<float> (side) || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
    {
        paintPointDot (g, at, e, ring, ringColour, fillColour);
        return;
    }
    if (e != lookE || ring != lookRing || ringColour.getARGB() != lookRingColour || fillColour.getARGB() != lookFillColour)
    {
        pictures = {};
        lookE = e;
        lookRing = ring;
        lookRingColour = ringColour.getARGB();
        lookFillColour = fillColour.getARGB();
    }
    const float fx = std::floor (at.x), fy = std::floor (at.y);
    const int px = std::clamp (static_cast<int> ((at.x - fx) * phases), 0, phases - 1);
    const int py = std::clamp (static_cast<int> ((at.y - fy) * phases), 0, phases - 1);
    auto& picture = pictures[static_cast<size_t> (py * phases + px)];
    constexpr int half = side / 2;
    if (picture.isNull())
    {
        picture = juce::Image (juce::Image::ARGB, side, side, true);
        juce::Graphics pg (picture);
        const auto centre = juce::Point<float> (static_cast<float> (half) + (static_cast<float> (px) + 0.5f) / phases,
                                                static_cast<float> (half) + (static_cast<float> (py) + 0.5f) / phases);
        paintPointDot (pg, centre, e, ring, ringColour, fillColour);
        ++drawn;
    }
    g.setOpacity (1.0f); // an image is drawn at the current colour's opacity
    g.drawImageAt (picture, static_cast<int> (fx) - half, static_cast<int> (fy) - half);
}
} // namespace vt::roll::expr
