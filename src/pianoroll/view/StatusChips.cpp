/*
 * Builds the texts and colours of the status chips from a plain struct of switches, so the result
 * depends on nothing but its inputs.
 */
#include "pianoroll/view/StatusChips.h"

namespace vt::roll
{
juce::String shortenName (const juce::String& name, int limit)
{
    if (name.length() <= limit)
        return name;
    // With the default limit of 20, a 21-character name becomes 18 characters and the ellipsis, 19
    // in all.
    return name.substring (0, limit - 2) + juce::String::charToString (0x2026);
}

std::vector<StatusChip> statusChips (const StatusChipInputs& in)
{
    const juce::Colour grey (0xff64748b);
    std::vector<StatusChip> chips;
    chips.push_back ({ in.pitchDivision == 12 ? juce::String ("12-TET") : juce::String (in.pitchDivision) + "-EDO", in.accent, false, 0 });
    // A held modifier gives the chip its OFF look without touching the switch, so the next call
    // after letting go shows it on again.
    const bool timeOn = in.timeSnapOn && ! in.altHeld;
    chips.push_back ({ timeOn ? "Time Snap" : "Time Snap OFF", timeOn ? in.accent : grey, ! timeOn, 1 });
    const bool pitchOn = in.pitchSnapOn && ! in.ctrlHeld;
    chips.push_back ({ pitchOn ? "Pitch Snap" : "Pitch Snap OFF", pitchOn ? in.accent : grey, ! pitchOn, 2 });
    if (in.tuningSnapOn && in.tuningLoaded)
        chips.push_back ({ juce::String::charToString (0x266b) + " " + shortenName (in.tuningName), juce::Colour (0xfffbbf24), false, 0 });
    if (in.scaleHighlightOn && in.scaleLock)
        chips.push_back ({ "Scale Lock", juce::Colour (0xff818cf8), false, 0 });
    return chips;
}
} // namespace vt::roll
