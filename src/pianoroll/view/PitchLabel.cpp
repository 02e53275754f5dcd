/*
 * Appends a rounded cents deviation to a note name; negative numbers bring their own minus, so
 * only positives get one.
 */
#include "pianoroll/view/PitchLabel.h"

#include "pianoroll/view/RowNames.h"

#include <cmath>

namespace vt::roll
{
juce::String pitchLabel (int pitch, double cents)
{
    auto text = noteName (pitch);
    if (std::abs (cents) >= 0.5)
        text << (cents > 0.0 ? " +" : " ") << static_cast<int> (std::round (cents)) << juce::String::charToString (0x00a2);
    return text;
}
} // namespace vt::roll
