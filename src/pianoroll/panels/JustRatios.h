#pragma once
#include <juce_core/juce_core.h>

namespace vt::roll
{
/** The nearest just ratio's name ("3/2") to an interval in cents, reduced into one octave;
    empty when the nearest is more than 15 cents away. */
juce::String getJustRatioName (double cents);
} // namespace vt::roll
