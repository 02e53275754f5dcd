#pragma once
#include <juce_core/juce_core.h>

#include <vector>

/** What the pointer is over, and the status line text that says what a click would do. */
struct RollHoverState
{
    juce::String hoverHintText;
    /** The hovered toolbar button or control: what a press there does. Shown before the hint. */
    juce::String hoverStatusText;
    int hoverNoteId = -1;
    int hoverPointNote = -1, hoverPointIndex = -1;
    int hoverSegmentNote = -1, hoverSegmentIndex = -1;
    bool hoverStartEdge = false, hoverEndEdge = false;
    /** The settings card on top as the pointer last moved over it, and which of its controls
        the pointer was over (their indices in the card's list): a move that changes neither
        leaves the card's hover looks as they are. */
    int settingsHoverCard = -1;
    std::vector<int> settingsHoverControls;
};
