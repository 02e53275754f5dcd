/*
 * Paints the roll's chrome straight into the caller's graphics context, leaving its last colour
 * set there, and asks SkinManager for colours on each call, so nothing here goes stale when the
 * skin changes.
 */
#include "pianoroll/view/ChromeDrawing.h"

#include "services/SkinManager.h"

namespace vt::roll::chrome
{
void dropShadow (juce::Graphics& g, juce::Rectangle<float> r, int radius, juce::Point<int> offset, juce::Colour c)
{
    // The size comes from the rounded edges but the position is truncated: x 10.6 and width 20
    // give edges 11 and 31, so a 20 px shadow at 10.
    juce::DropShadow (c, radius, offset).drawForRectangle (g, r.toNearestIntEdges().withPosition ((int) r.getX(), (int) r.getY()));
}

void raisedBox (juce::Graphics& g, juce::Rectangle<float> r, float corner)
{
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xe0080c14), r.getY(), juce::Colour (0xf0040810), r.getBottom()));
    g.fillRoundedRectangle (r, corner);
    g.setColour (juce::Colour (0x15ffffff));
    // Inset by the corner radius at both ends, so the line stays off the rounded corners.
    g.fillRect (r.getX() + corner, r.getY(), r.getWidth() - 2.0f * corner, 1.0f);
    g.setColour (juce::Colour (0xff475569));
    g.drawRoundedRectangle (r, corner, 0.8f);
}

void activeBox (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c, float corner)
{
    // darker (a) divides each channel by 1 + a: 210 runs from about 191 down to 150, with the
    // outline at 140.
    g.setGradientFill (juce::ColourGradient::vertical (c.darker (0.1f), r.getY(), c.darker (0.4f), r.getBottom()));
    g.fillRoundedRectangle (r, corner);
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.fillRect (r.getX() + corner, r.getY(), r.getWidth() - 2.0f * corner, 1.5f);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRect (r.getX() + corner, r.getBottom() - 1.5f, r.getWidth() - 2.0f * corner, 1.5f);
    g.setColour (c.darker (0.5f));
    g.drawRoundedRectangle (r, corner, 0.8f);
}

void shadowedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> r, juce::Justification j, juce::Colour c)
{
    // The shadow goes first so that the text covers it; false means overlong text gets no
    // ellipsis.
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.drawText (text, r.translated (0.0f, 1.0f), j, false);
    g.setColour (c);
    g.drawText (text, r, j, false);
}

bool isLightSkin()
{
    // Brightness is the largest channel, so a saturated blue counts as light too.
    return juce::Colour (SkinManager::getInstance().getCurrentSkin().bg).getBrightness() > 0.5f;
}

juce::Colour accent() { return juce::Colour (SkinManager::getInstance().getAccentColour()); }
juce::Colour accent2() { return juce::Colour (SkinManager::getInstance().getAccent2Colour()); }
} // namespace vt::roll::chrome
