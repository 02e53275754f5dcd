#pragma once
#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The status chips: short texts under the grid that tell the pitch division, whether time
    and pitch snapping are in force right now, the Tuning Snap tuning and Scale Lock. */
namespace vt::roll
{
struct StatusChip
{
    juce::String text;
    juce::Colour colour;
    bool dimmed = false;
    int id = 0; ///< 0 plain, 1 Time Snap, 2 Pitch Snap
};

struct StatusChipInputs
{
    int pitchDivision = 12;
    bool timeSnapOn = true, pitchSnapOn = true;
    bool altHeld = false, ctrlHeld = false; ///< held modifiers suspend the snaps while held
    bool tuningSnapOn = false, tuningLoaded = false;
    juce::String tuningName;
    bool scaleHighlightOn = false, scaleLock = false;
    juce::Colour accent;
};

std::vector<StatusChip> statusChips (const StatusChipInputs&);
/** A name longer than `limit` characters: its first limit - 2 and an ellipsis. */
juce::String shortenName (const juce::String& name, int limit = 20);
} // namespace vt::roll
