#pragma once
#include <juce_graphics/juce_graphics.h>

/** The side action bar's vector icons, drawn in a 16.5-px square from its top-left corner. */
namespace vt::roll::sidebar
{
/** Ramp, LFO, Strum, Join, Chop, Detuned Unison, Arpeggiate (0..6). */
void paintActionIcon (juce::Graphics&, int index, juce::Point<float> corner, juce::Colour);
void paintFlipIcon (juce::Graphics&, bool vertical, juce::Point<float> corner, juce::Colour);
} // namespace vt::roll::sidebar
