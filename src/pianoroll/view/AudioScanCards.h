#pragma once
#include <juce_graphics/juce_graphics.h>

// Where the scan's progress card stands: centred on the grid, its cancel cross 4 px right of it.
// The painter draws in these rectangles and the roll's timer repaints them while a scan runs.
namespace vt::roll
{
juce::Rectangle<float> scanProgressCardBounds (juce::Point<float> gridCentre) noexcept;
juce::Rectangle<float> scanCancelCrossBounds (juce::Point<float> gridCentre) noexcept;
/** The alpha of the progress bar's shimmer at a time on the roll's clock, in milliseconds:
    0..0.3, one cycle in about 1.6 s. */
float scanShimmerAlpha (double nowMs) noexcept;
/** All the card paints (the card, its outline and the cross), in whole pixels. */
juce::Rectangle<int> scanProgressArea (juce::Point<float> gridCentre) noexcept;
} // namespace vt::roll
