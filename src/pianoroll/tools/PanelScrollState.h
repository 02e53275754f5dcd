#pragma once
#include <juce_graphics/juce_graphics.h>

/** How far the wheel has scrolled the lists of the in-canvas overlays (pixels, never below 0),
    and the list rectangles as last painted that decide whether the wheel is over them (an
    empty rectangle never matches). */
struct PanelScrollState
{
    float noteDesignScroll = 0.0f;
    float designPanelScroll = 0.0f;
    float patternBrowserScroll = 0.0f;
    float tuningListScroll = 0.0f;

    juce::Rectangle<float> noteDesignPanelBounds;
    juce::Rectangle<float> stampPanelBounds;
    juce::Rectangle<float> tuningListBounds;
};
