#pragma once
#include "pianoroll/view/PaintLayers.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The veils the cards that dim the roll (vt::roll::dimsTheRoll) lay over all of it, and what a
// veil does to a colour drawn under it: a component standing over the roll (the window's status
// strip) shows through the same veils as the roll's painting around it.
namespace vt::roll
{
/** The veil a card that dims the roll lays over the roll under it; transparent for a layer that
    lays none. */
juce::Colour veilColour (RollLayer) noexcept;
/** A colour as it shows with the veils laid over it in turn: its alpha kept, its colour taken
    toward each veil's by that veil's alpha (so text or shapes in it, drawn over a ground under
    the same veils, end as they would under them). */
juce::Colour throughVeils (juce::Colour, const std::vector<juce::Colour>& veils) noexcept;
/** The one veil that darkens as the given veils laid in turn do: its opacity 1 − Π(1 − aᵢ). */
juce::Colour combinedVeil (const std::vector<juce::Colour>& veils) noexcept;
/** A veil as one fill: its colour and the area it covers. */
struct VeilFill
{
    juce::Colour colour;
    juce::RectangleList<int> area;
};
/** An image with each pixel's colour taken through the veils the same way. */
juce::Image throughVeils (const juce::Image&, const std::vector<juce::Colour>& veils);
} // namespace vt::roll
