#pragma once
#include <juce_core/juce_core.h>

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
};
