#pragma once
#include <juce_graphics/juce_graphics.h>

/* Cards drawn at the interface scale
   -----------------------------------
   A card whose layout is given in fixed pixels is laid out at 100 % and shown grown by the
   interface scale about its top-left corner: its text, its boxes and its gaps all grow together,
   so what fits at 100 % fits at every scale. Its layout function returns the grown rectangles
   (where the card is shown, pressed and hovered); its painter draws the 100 % rectangles through
   the zoom's transform, so both meet exactly. */
namespace vt::roll
{
struct CardZoom
{
    float scale = 1.0f;
    juce::Point<float> origin; ///< the card's top-left corner, which stays where it is

    /** From the card's 100 % pixels to the roll's. */
    juce::AffineTransform transform() const noexcept
    {
        return juce::AffineTransform::scale (scale, scale, origin.x, origin.y);
    }
    juce::Rectangle<float> grown (juce::Rectangle<float> r) const noexcept
    {
        return r.isEmpty() ? r : r.transformedBy (transform());
    }
    juce::Rectangle<float> unscaled (juce::Rectangle<float> r) const noexcept
    {
        return r.isEmpty() || ! (scale > 0.0f) ? r : r.transformedBy (transform().inverted());
    }
    juce::Point<float> unscaled (juce::Point<float> p) const noexcept
    {
        return ! (scale > 0.0f) ? p : p.transformedBy (transform().inverted());
    }
};
} // namespace vt::roll
