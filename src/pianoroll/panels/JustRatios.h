#pragma once
#include <juce_core/juce_core.h>

namespace vt::roll
{
/** The nearest just ratio's name ("3/2") to an interval in cents, reduced into one octave
    (0 up to 1200, compared without folding the top of the octave back to 1/1); empty when
    the nearest is more than 15 cents away. */
juce::String getJustRatioName (double cents);
} // namespace vt::roll
