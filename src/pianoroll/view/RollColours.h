#pragma once
#include <juce_graphics/juce_graphics.h>

/** Colours the roll's painters derive from the current skin. */
namespace vt::roll
{
/** A skin is light when its background's brightest channel is above half. */
bool isLightSkin (juce::Colour background) noexcept;
juce::Colour laneBackgroundColour (juce::Colour background) noexcept;
juce::Colour laneHeaderColour (juce::Colour background) noexcept;
juce::Colour laneGridColour (juce::Colour grid) noexcept;
/** Row shading of the grid: black-key or white-key row, even or odd 16-beat block. */
juce::Colour gridRowColour (juce::Colour background, bool blackRow, bool evenBlock) noexcept;

/** How far the bar lines (5..10 px per beat) and beat lines (12..20) have faded in, 0..1. */
float gridBarFade (float pixelsPerBeat) noexcept;
float gridBeatFade (float pixelsPerBeat) noexcept;
/** Alpha of a sub-beat level 1..4 (on above 30, 60, 120, 240 px per beat), 0 when off. */
float gridSubBeatAlpha (int level, float pixelsPerBeat) noexcept;
} // namespace vt::roll
