#pragma once
#include "generators/Tuning.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace vt::roll
{
/** The nearest just ratio's name ("3/2") to an interval in cents, reduced into one octave
    (0 up to 1200, compared without folding the top of the octave back to 1/1); empty when
    the nearest is more than 15 cents away. */
juce::String getJustRatioName (double cents);

/** The ratio written beside a row's label while a root-dependent tuning is shown: the row's
    step counted up from the reference pitch class, at that step's tuned interval; empty when
    the tuning has no steps or no offsets, or no ratio lies near. */
/** Whether the row labels carry ratios: tuning snap on with a loaded root-dependent tuning. */
bool rowLabelsShowRatios (bool tuningSnapOn, bool tuningLoaded, const Tuning&) noexcept;

juce::String rowRatioName (int pitch, int referencePitchClass, int numIntervals, const std::vector<double>& centOffsets);
} // namespace vt::roll
