/*
 * Draws the output mode and bend range as a small header button and passes clicks to onClick. Mode
 * and range are plain fields read at paint time, so whoever changes them has to ask for a repaint;
 * the enter and exit handlers do so for hover.
 */
#include "editor/OutputModePill.h"

#include "services/Fonts.h"
#include "services/HeaderPlate.h"
#include "services/SkinManager.h"

#include <algorithm>

OutputModePill::OutputModePill()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setInterceptsMouseClicks (true, false);
}

// Must build the same text as labelText followed by valueText, or the measured width would not
// suit what is drawn.
float OutputModePill::textWidth() const
{
    return getSemiBoldFont (13.0f).getStringWidthFloat ((pitchWheelMode ? "PW" : "MPE") + juce::String (": ") + valueText());
}

void OutputModePill::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void OutputModePill::paint (juce::Graphics& g)
{
    const bool hover = isMouseOver();
    const auto mode = pitchWheelMode ? juce::Colour (0xff22c55eu)
                                     : juce::Colour (SkinManager::getInstance().getAccentColour()).withAlpha ((juce::uint8) 0xff);
    paintHeaderPlate (g, getLocalBounds(), hover, mode.withAlpha ((juce::uint8) (hover ? 0xb2 : 0x80)), 1.0f, 2.0f);
    const auto font = getSemiBoldFont (13.0f);
    const auto label = labelText(), value = valueText();
    const float E = font.getStringWidthFloat (label), F = font.getStringWidthFloat (value);
    const float w1 = static_cast<float> (std::max (getWidth() - 1, 0)), h1 = static_cast<float> (std::max (getHeight() - 1, 0));
    // Centres label and value as one run: a pill 101 wide with 60 of text gives 50 + 0.5 - 30 =
    // 20.5, drawn from 20.
    const float x0 = w1 / 2 + 0.5f - (E + F) / 2;
    g.setFont (font);
    g.setColour (mode.withAlpha ((juce::uint8) (hover ? 0xff : 0xd9)));
    g.drawText (label, juce::Rectangle<int> ((int) x0, 0, (int) (E + 1), (int) h1), juce::Justification::centredLeft, false);
    g.drawText (value, juce::Rectangle<int> ((int) (x0 + E), 0, (int) (F + 1), (int) h1), juce::Justification::centredLeft, false);
}
