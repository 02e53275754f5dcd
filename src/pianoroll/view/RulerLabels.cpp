/*
 * Builds the ruler's number texts and decides how far they are thinned out. Both label functions
 * shift the beat by the start bar's offset, then split it into a bar and a beat counted from 1.
 */
#include "pianoroll/view/RulerLabels.h"

#include <cmath>

namespace vt::roll
{
namespace
{
constexpr float minLabelSpacing = 28.0f; // pixels between neighbouring bar numbers

int beatInBar (double beatFromStart) noexcept
{
    // Adding 400, a multiple of 4, keeps fmod from going negative for beats down to -400. A
    // remainder of 3.6 rounds to 4, and the outer modulo turns it into beat 1.
    return static_cast<int> (std::round (std::fmod (beatFromStart + 400.0, 4.0))) % 4 + 1;
}
} // namespace

juce::String rulerBeatLabel (double beat, double loopStartBar)
{
    const double offset = (loopStartBar - 1.0) * 4.0;
    // With start bar 3 the offset is 8, so beat 5 becomes 13 and reads "4.2".
    const auto bar = static_cast<long long> (std::floor ((beat + offset) / 4.0)) + 1;
    return juce::String (bar) + "." + juce::String (beatInBar (beat + offset));
}

juce::String rulerBarLabel (double barStartBeat, double loopStartBar)
{
    const double offset = (loopStartBar - 1.0) * 4.0;
    const auto bar = static_cast<long long> (std::floor ((barStartBeat + offset) / 4.0)) + 1;
    // With start bar 1.5 the offset is 2, so beat 4 becomes 6 and reads "2.3".
    if (loopStartBar - std::floor (loopStartBar) > 0.01)
        return juce::String (bar) + "." + juce::String (beatInBar (barStartBeat + offset));
    return juce::String (bar);
}

int rulerBarLabelStep (float pixelsPerBeat) noexcept
{
    int step = 1;
    // At 3 pixels per beat a bar is 12 pixels wide, so the step doubles to 4 (48 pixels). The cap
    // ends the loop when the width is zero or negative.
    while (pixelsPerBeat * 4.0f * static_cast<float> (step) < minLabelSpacing && step < (1 << 20))
        step *= 2;
    return step;
}
} // namespace vt::roll
