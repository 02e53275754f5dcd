/*
 * Paints the Set Pitch dialog in two layers: a veil over the whole roll, then the card through the
 * same fit that the press handler inverts. The card is drawn in the panel's unfitted coordinates,
 * partly from the stored rectangles and partly from offsets that leave room for the text fields,
 * which are child components and not drawn here. It only reads the editor's state, so a change
 * shows after the next repaint.
 */
#include "pianoroll/PianoRollEditor.h"

#include "services/Fonts.h"
#include "generators/PitchNames.h"
#include "pianoroll/tools/SetPitchMaths.h"
#include "pianoroll/view/RollVeils.h"

#include <cmath>

// The Set Pitch panel over a dimmed roll. The rectangles it draws are the ones its press
// handler tests; they are laid out when it opens and when the roll is resized, at the place
// the panel's own layout gives it, and drawn where its fit in the roll's room shows them.

namespace
{
// Draws one line inside the rectangle; text too long for it is cut short with an ellipsis.
void text (juce::Graphics& g, juce::Rectangle<float> r, const juce::Font& f, juce::Colour c, const juce::String& s,
           juce::Justification j = juce::Justification::centredLeft)
{
    g.setFont (f);
    g.setColour (c);
    g.drawText (s, r, j, true);
}

void button (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour fill, juce::Colour outline, juce::Colour ink,
             const juce::String& label, float fontHeight)
{
    g.setColour (fill);
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (outline);
    g.drawRoundedRectangle (r, 6.0f, 1.0f);
    text (g, r, getSemiBoldFont (fontHeight), ink, label, juce::Justification::centred);
}
} // namespace

void PianoRollEditor::paintSetPitchEditor (juce::Graphics& g)
{
    if (! setPitchEditorOpen)
        return;
    // The veil is filled outside the fitted drawing, so it covers the full roll whatever the
    // card's scale.
    g.setColour (vt::roll::veilColour (RollLayer::setPitchEditor));
    g.fillRect (getLocalBounds());
    vt::roll::paintFitted (g, setPitchEditorFit(), [this] (juce::Graphics& cg) { paintSetPitchCard (cg); });
}

void PianoRollEditor::paintSetPitchCard (juce::Graphics& g)
{
    // Taken from the last layout, so the card and its press areas stay in step. Labels are offset
    // from its corner just as the layout offsets the fields; moving one means moving the other.
    const auto panel = setPitchPanelBounds;
    const auto at = [p = panel.getTopLeft()] (float x, float y, float w, float h) { return juce::Rectangle<float> (p.x + x, p.y + y, w, h); };
    g.setColour (juce::Colour (0xf00f172a));
    g.fillRoundedRectangle (panel, 12.0f);
    g.setColour (juce::Colour (0xff334155));
    g.drawRoundedRectangle (panel, 12.0f, 1.0f);

    const auto label = juce::Colour (0xff94a3b8);
    text (g, at (20, 16, 270, 22), getSemiBoldFont (17.0f), juce::Colour (0xff00e5ff), "Set Pitch");
    text (g, setPitchCloseBounds, getSemiBoldFont (16.0f), juce::Colour (0xff64748b), juce::CharPointer_UTF8 ("\xc3\x97"),
          juce::Justification::centred);
    text (g, at (20, 50, 300, 14), getRegularFont (10.0f), label, "CURRENT PITCH");
    g.setColour (juce::Colour (0xff1e293b));
    g.fillRoundedRectangle (at (20, 66, 300, 44), 6.0f);
    const double c = setPitchCurrentPitch;
    // Rounding to the nearest pitch keeps the cents within half a step either way: 60.6 is shown
    // as 61 with -0.4, not as 60 with +0.6.
    const int whole = static_cast<int> (std::round (c));
    text (g, at (30, 68, 280, 40), getSemiBoldFont (15.0f), juce::Colours::white, noteNameWithCents (whole, c - whole));
    // Shares the name's rectangle, aligned right. The pitch is the one found at opening and the
    // reference the stored one, so neither follows what is being typed.
    text (g, at (30, 68, 280, 40), getRegularFont (12.0f), juce::Colour (0xff64748b),
          vt::roll::frequencyText (vt::roll::frequencyOfPitch (c, setPitchReferenceHz)), juce::Justification::centredRight);

    text (g, at (20, 118, 300, 14), getRegularFont (10.0f), label, "INPUT MODE");
    const auto modeButton = [&] (juce::Rectangle<float> r, bool on, const juce::String& s) {
        button (g, r, juce::Colour (on ? 0x2600e5ffu : 0xff1e293bu), juce::Colour (on ? 0xff00e5ffu : 0xff475569u),
                juce::Colour (on ? 0xff00e5ffu : 0xff94a3b8u), s, 11.0f);
    };
    modeButton (setPitchNoteModeBounds, setPitchInputMode == 0, "Note + Cents");
    modeButton (setPitchFrequencyModeBounds, setPitchInputMode == 1, "Frequency");
    text (g, at (20, 172, 300, 14), getRegularFont (10.0f), label, setPitchInputMode == 0 ? "TARGET PITCH" : "TARGET FREQUENCY");
    // The error takes the place of the hint, in the narrow strip between the entry field, which
    // ends at 216, and the reference label at 238.
    if (setPitchError.isNotEmpty())
        text (g, at (20, 218, 300, 12), getRegularFont (9.0f), juce::Colour (0xfff87171), setPitchError);
    else
        text (g, at (20, 218, 300, 12), getRegularFont (9.0f), juce::Colour (0xff475569),
              setPitchInputMode == 0 ? "e.g. G#5, C4 +40, Eb3 -20" : "e.g. 440.0, 261.63");
    text (g, at (20, 238, 300, 14), getRegularFont (10.0f), label, "REFERENCE PITCH (A4)");
    // Sits just right of the reference field, which spans 20 to 100 on the same row.
    text (g, at (106, 254, 30, 24), getRegularFont (12.0f), juce::Colour (0xff64748b), "Hz");
    button (g, setPitchCancelBounds, juce::Colour (0xff1e293b), juce::Colour (0xff475569), label, "Cancel", 12.0f);
    button (g, setPitchApplyBounds, juce::Colour (0x3300e5ff), juce::Colour (0xff00e5ff), juce::Colour (0xff00e5ff), "Apply", 12.0f);
}
