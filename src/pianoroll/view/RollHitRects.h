#pragma once
#include <juce_graphics/juce_graphics.h>

/** Rectangles of in-canvas controls as last painted; the pointer handlers test these, so a
    control is clickable exactly where it was drawn. Empty until painted. */
struct RollHitRects
{
    juce::Rectangle<float> midiOutputToggleBounds;
    juce::Rectangle<float> spaceModeToggleBounds;
    juce::Rectangle<float> autoModeBounds;
    juce::Rectangle<float> triggerModeBounds;
    juce::Rectangle<float> snapButtonBounds;
    juce::Rectangle<float> scanPanelBounds;
    juce::Rectangle<float> scanCancelBounds; ///< the cross beside the scan's progress card
    juce::Rectangle<float> imagePanelBounds;
};
