#pragma once
#include <juce_graphics/juce_graphics.h>

namespace vt::roll
{
/** Graphics::fillPath and strokePath for a shape much smaller than the clip. The software
    renderer builds a path's coverage table over the whole clip's height, and grows and copies
    it each time a line collects more edges than it guessed: a long, nearly flat ribbon across
    a tall clip makes a large table copied many times. These narrow the clip to the shape's
    bounds first, which gives the same pixels for far less work. */
void fillPathNarrow (juce::Graphics&, const juce::Path&, const juce::AffineTransform& = {});
void strokePathNarrow (juce::Graphics&, const juce::Path&, const juce::PathStrokeType&);
} // namespace vt::roll
