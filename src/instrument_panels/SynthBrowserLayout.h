#pragma once
#include <juce_graphics/juce_graphics.h>

/** Where the synth browser puts its parts, from the view's size; paint and presses share it. */
namespace vt::panels
{
struct SynthBrowserLayout
{
    juce::Rectangle<int> quickScan, deepScan, help, browse, gear;
    juce::Rectangle<int> mpe, basicMidi, unknown, effects;
    juce::Rectangle<int> title, subtitle;
};
SynthBrowserLayout layoutSynthBrowser (int width, int height);

/** The row of a list under y, -1 outside rows 0..count-1. */
int synthListRowAt (float y, float rowHeight, int count);
/** The colour of a row's "?" badge from its note. */
juce::Colour guideBadgeColour (const juce::String& note);
} // namespace vt::panels
