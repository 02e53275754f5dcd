#pragma once
#include <juce_core/juce_core.h>

/** Texts and spacing of the ruler above the grid. Bars are four beats and count from the
    playback start bar. */
namespace vt::roll
{
/** "bar.beat" for a whole beat, e.g. "1.2" for the second beat of the first bar. */
juce::String rulerBeatLabel (double beat, double loopStartBar);
/** The bar number at a bar start, or "bar.beat" when the start bar is fractional. */
juce::String rulerBarLabel (double barStartBeat, double loopStartBar);
/** Every how many bars a bar number is drawn so that neighbours never overlap (1, 2, 4, ...). */
int rulerBarLabelStep (float pixelsPerBeat) noexcept;
} // namespace vt::roll
