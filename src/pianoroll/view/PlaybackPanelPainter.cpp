#include "pianoroll/PianoRollEditor.h"

#include "services/Fonts.h"
#include "pianoroll/view/ChromeDrawing.h"
#include "pianoroll/view/ChromeLayout.h"

// The small playback panel at the bottom centre of the roll: a header that opens and closes
// it, and while open the automatic and trigger mode buttons. It is drawn from the same
// layout functions its presses test, so a button takes presses exactly where it is seen.

namespace chrome = vt::roll::chrome;

namespace
{
/** A chevron pointing up (the panel opens upwards) or down. */
void drawChevron (juce::Graphics& g, juce::Point<float> c, bool up, juce::Colour colour)
{
    juce::Path p;
    const float dy = up ? -2.0f : 2.0f;
    p.startNewSubPath (c.x - 4.0f, c.y - dy);
    p.lineTo (c.x, c.y + dy);
    p.lineTo (c.x + 4.0f, c.y - dy);
    g.setColour (colour);
    g.strokePath (p, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawModeButton (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, bool selected, juce::Colour c)
{
    if (selected)
        chrome::activeBox (g, r, c);
    else
        chrome::raisedBox (g, r);
    g.setFont (vt::fonts::make (vt::fonts::Weight::bold, 13.0f));
    chrome::shadowedText (g, text, r, juce::Justification::centred, selected ? juce::Colours::white : juce::Colour (0xff94a3b8));
}
} // namespace

void PianoRollEditor::paintPlaybackPanel (juce::Graphics& g)
{
    const auto panel = shownPlaybackPanelBounds();
    if (panel.isEmpty())
        return;
    const auto box = panel.toFloat();
    const bool light = chrome::isLightSkin();
    const bool trigger = playbackMode == 1;
    const auto modeColour = trigger ? chrome::accent2() : chrome::accent();

    chrome::dropShadow (g, box, 6, { 0, 2 });
    g.setColour (light ? juce::Colour (0xf0eef1f5) : juce::Colour (0xf0101722));
    g.fillRoundedRectangle (box, 5.0f);
    g.setColour (light ? juce::Colour (0xffb0b8c4) : juce::Colour (0xff334155));
    g.drawRoundedRectangle (box.reduced (0.5f), 5.0f, 1.0f);

    // Header: title left, the mode in its colour right, and which way a press folds it.
    const auto header = vt::roll::playbackPanelHeaderParts (panel);
    const auto textColour = light ? juce::Colour (0xff334155) : juce::Colour (0xffcbd5e1);
    g.setFont (vt::fonts::make (vt::fonts::Weight::bold, 14.0f));
    g.setColour (textColour);
    g.drawText ("PLAYBACK", header.title, juce::Justification::centredLeft, true);
    drawChevron (g, header.chevron.getCentre(), ! playbackPanelExpanded, textColour);
    g.setColour (modeColour);
    g.drawText (trigger ? "TRIGGER" : "AUTO", header.mode, juce::Justification::centredRight, true);

    if (playbackPanelExpanded)
    {
        g.setColour ((light ? juce::Colours::black : juce::Colours::white).withAlpha (0.08f));
        g.fillRect (box.getX() + 8.0f, box.getY() + 24.0f, box.getWidth() - 16.0f, 1.0f);

        g.setFont (vt::fonts::make (vt::fonts::Weight::semiBold, 13.0f));
        g.setColour (textColour.withAlpha (0.8f));
        g.drawText ("Mode", vt::roll::playbackPanelModeLabel (panel), juce::Justification::centredRight, false);
        const auto buttons = vt::roll::playbackPanelModeButtons (panel);
        drawModeButton (g, buttons[0], "AUTO", ! trigger, chrome::accent());
        drawModeButton (g, buttons[1], "TRIGGER", trigger, chrome::accent2());

        const juce::Rectangle<float> caption (box.getX() + 10.0f, buttons[0].getBottom() + 8.0f, box.getWidth() - 20.0f, 18.0f);
        g.setFont (vt::fonts::make (vt::fonts::Weight::regular, 12.0f));
        g.setColour (textColour.withAlpha (0.65f));
        g.drawText (trigger ? "MIDI notes start and stop cues" : "Follows the DAW transport", caption, juce::Justification::centred, true);
    }
    playbackPanelDrawn = true;
}
