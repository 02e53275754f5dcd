#pragma once
#include <juce_graphics/juce_graphics.h>

/** The shared look of the roll's chrome: raised and lit boxes, shadowed texts. */
namespace vt::roll::chrome
{
/** A soft shadow under a control's integer rectangle. */
void dropShadow (juce::Graphics&, juce::Rectangle<float>, int radius, juce::Point<int> offset, juce::Colour = juce::Colour (0x60000000));
/** An idle control: dark gradient, faint top line, slate outline. */
void raisedBox (juce::Graphics&, juce::Rectangle<float>, float corner = 2.5f);
/** A lit control in colour c. */
void activeBox (juce::Graphics&, juce::Rectangle<float>, juce::Colour c, float corner = 2.5f);
/** Text drawn over its shadow (black at 40 %, one pixel lower). */
void shadowedText (juce::Graphics&, const juce::String&, juce::Rectangle<float>, juce::Justification, juce::Colour);
/** True when the skin's background is light (brightness above 0.5). */
bool isLightSkin();
juce::Colour accent();
juce::Colour accent2();
} // namespace vt::roll::chrome
