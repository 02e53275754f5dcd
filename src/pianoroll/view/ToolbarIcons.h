#pragma once
#include <juce_graphics/juce_graphics.h>

/** The toolbar's vector icons, drawn into a button's rectangle in the given colour. */
namespace vt::roll::icons
{
/** A horseshoe magnet opening upward (snapping); grey poles when nothing snaps. */
void magnet (juce::Graphics&, juce::Rectangle<float> button, float buttonHeight, juce::Colour, bool anySnap);
/** A padlock (scale lock on). */
void padlock (juce::Graphics&, juce::Rectangle<float> button, float unit, juce::Colour);
/** A key (scale button without the lock). */
void key (juce::Graphics&, juce::Rectangle<float> button, float unit, juce::Colour);
/** A gear with a centre hole (playback settings). */
void gear (juce::Graphics&, juce::Rectangle<float> button, float unit, juce::Colour);
/** Appends a circular arc from a to b as one cubic segment (sweep: positive direction). */
void addArcToPath (juce::Path&, juce::Point<float> a, juce::Point<float> b, float radius, bool sweep);
} // namespace vt::roll::icons
