#pragma once
#include <juce_graphics/juce_graphics.h>

namespace vt::roll
{
/** Where the whole spectrogram image lies on screen: from x0 to x1 across, and its 348
    quarter-semitone rows (pitch 21 at the bottom to 107.75 at the top) centred on their pitches,
    with y108 the top of pitch 108's row. Empty when it is at most a pixel wide or high. */
juce::Rectangle<float> spectrogramScreenBounds (float x0, float x1, float y108, float rowHeight) noexcept;
} // namespace vt::roll
