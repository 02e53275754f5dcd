#pragma once
#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace vt::roll::expr
{
/** A lane's curve through samples in x order: the area under it down to y0 filled in the
    colour at alpha 20/255, then the line through it stroked 1.5 px wide at alpha 204/255,
    within `area`. Each pixel is painted as by one path through all the samples. */
void paintLaneCurve (juce::Graphics&, const std::vector<juce::Point<float>>& samples, float y0, juce::Rectangle<int> area, juce::Colour);
} // namespace vt::roll::expr
