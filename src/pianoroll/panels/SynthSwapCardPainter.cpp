/*
 * Draws the card that offers to swap the synth or to restore the earlier one, and records where it
 * stands. paintSynthSwapCard veils the roll, fits the layout to the space there is, stores the
 * shown rectangles of the card and its two buttons, then has drawSwapCard paint the card at 100 %
 * under a zoom transform. One restore flag picks the title, body, button text and key colour. The
 * drawing helpers work in unscaled layout coordinates and keep no state of their own.
 */
#include "pianoroll/PianoRollEditor.h"

#include "services/Fonts.h"
#include "services/SkinManager.h"
#include "pianoroll/panels/LinkPanelLayout.h"
#include "pianoroll/view/RollVeils.h"

namespace
{
using juce::Colour;
using vt::fonts::Weight;

// Divides red, green and blue by 1 + f and keeps alpha, so f = 0 changes nothing and f = 0.4 turns
// a full channel of 1.0 into about 0.71. For f of 0 or more no channel can leave the 0 to 1 range.
Colour darker (Colour c, float f)
{
    const float k = 1.0f / (1.0f + f);
    return Colour::fromFloatRGBA (c.getFloatRed() * k, c.getFloatGreen() * k, c.getFloatBlue() * k, c.getFloatAlpha());
}

void text (juce::Graphics& g, const juce::String& s, juce::Rectangle<float> box, Weight w, float h, Colour c,
           juce::Justification j = juce::Justification::centredLeft)
{
    // The last argument of drawText lets a text too wide for its box end in an ellipsis, which
    // matters for the title, as it holds a name of unknown length.
    g.setFont (vt::fonts::make (w, h));
    g.setColour (c);
    g.drawText (s, box, j, true);
}

void drawButtons (juce::Graphics& g, const vt::roll::SynthSwapCardLayout& l, bool restore, Colour key)
{
    const auto cancel = l.cancel;
    g.setGradientFill (juce::ColourGradient (Colour (0xe0101820), cancel.getX(), cancel.getY(), Colour (0xf0040810),
                                             cancel.getX(), cancel.getBottom(), false));
    g.fillRoundedRectangle (cancel, 3.0f);
    g.setColour (Colour (0xff475569));
    g.drawRoundedRectangle (cancel, 3.0f, 0.8f);
    text (g, "Cancel", cancel, Weight::semiBold, 13.0f, Colour (0xffcbd5e1), juce::Justification::centred);

    const auto ok = l.confirm;
    // The button shades from key / 1.1 at the top to key / 1.4 at the bottom, and its border at
    // key / 1.5 is darker than both, so the edge shows with either key colour.
    g.setGradientFill (juce::ColourGradient (darker (key, 0.1f), ok.getX(), ok.getY(), darker (key, 0.4f), ok.getX(),
                                             ok.getBottom(), false));
    g.fillRoundedRectangle (ok, 3.0f);
    g.setColour (juce::Colours::white.withAlpha (0.15f));
    // The highlight has a fixed length and does not follow the button's width; a layout with
    // another button width needs another number here.
    g.fillRect (ok.getX() + 4.0f, ok.getY(), 109.0f, 1.2f);
    g.setColour (darker (key, 0.5f));
    g.drawRoundedRectangle (ok, 3.0f, 0.8f);
    text (g, restore ? "Restore" : "Swap Synth", ok, Weight::semiBold, 13.0f, juce::Colours::white,
          juce::Justification::centred);
}

void drawSwapBody (juce::Graphics& g, const vt::roll::SynthSwapCardLayout& l, Colour key)
{
    text (g, "This will replace your current synth with theirs.", l.line1, Weight::regular, 13.0f, Colour (0xffcbd5e1));
    const Colour amber (0xfff59e0b);
    g.setColour (amber.withAlpha (0.15f));
    g.fillRoundedRectangle (l.warning, 4.0f);
    g.setColour (amber.withAlpha (0.35f));
    g.drawRoundedRectangle (l.warning, 4.0f, 0.5f);
    // The sign is written as UTF-8 bytes, so the text has to go through fromUTF8; a plain
    // juce::String from a char pointer expects ASCII.
    text (g, juce::String::fromUTF8 ("\xe2\x9a\xa0  Automation & parameter mappings may change"), l.warningText,
          Weight::semiBold, 11.0f, Colour (0xfffbbf24));

    // One attributed text instead of three drawn strings: the word SYNTH takes the key colour
    // while the runs around it flow on without measuring any widths.
    juce::AttributedString hint;
    const Colour grey (0xff94a3b8);
    hint.append ("You can restore your original synth at any time by\nclicking the same ",
                 vt::fonts::make (Weight::regular, 12.0f), grey);
    hint.append ("SYNTH", vt::fonts::make (Weight::semiBold, 12.0f), key);
    hint.append (" button again.", vt::fonts::make (Weight::regular, 12.0f), grey);
    hint.setJustification (juce::Justification::centredLeft);
    hint.draw (g, l.restoreHint);
}
/** The card as its layout places it (the dimming of the roll is drawn apart). */
void drawSwapCard (juce::Graphics& g, const vt::roll::SynthSwapCardLayout& l, bool restore, const juce::String& source)
{
    const auto card = l.card;
    g.setGradientFill (juce::ColourGradient (Colour (0xff141418), card.getX(), card.getY(), Colour (0xff0a0a0e),
                                             card.getRight(), card.getBottom(), false));
    g.fillRoundedRectangle (card, 6.0f);
    g.setColour (Colour (0xff334155));
    g.drawRoundedRectangle (card, 6.0f, 1.0f);

    // The key colour ties the card together: the stripe, the confirm button and, when swapping,
    // the word in the hint. Restoring follows the skin's second accent, while swapping is green
    // under every skin.
    const Colour key = restore ? Colour (SkinManager::getInstance().getAccent2Colour()) : Colour (0xff22c55e);
    g.setColour (key.withAlpha (0.3f));
    g.fillRect (l.stripe);
    text (g, restore ? juce::String ("Restore Your Synth") : "Swap to " + source + "'s Synth",
          l.title, Weight::semiBold, 18.0f, Colour (0xfff1f5f9));
    g.setColour (Colour (0xff1e293b));
    g.fillRect (l.divider);

    if (restore)
    {
        text (g, "Your original synth and all its settings will be restored.", l.line1, Weight::regular, 13.0f,
              Colour (0xffcbd5e1));
        text (g, "Parameter mappings will revert to their saved state.", l.line2, Weight::regular, 12.0f,
              Colour (0xff64748b));
    }
    else
        drawSwapBody (g, l, key);
    drawButtons (g, l, restore, key);
}
} // namespace

void PianoRollEditor::paintSynthSwapCard (juce::Graphics& g)
{
    if (! synthSwapOpen)
        return;
    // The veil covers the whole roll and has to come before the card, or it would dim the card
    // too.
    g.fillAll (vt::roll::veilColour (RollLayer::synthSwapCard));
    const auto l = currentSynthSwapLayout();
    const auto fit = vt::roll::synthSwapFit (*this, l);
    // These three rectangles are in the roll's own coordinates after fitting, not in the card's
    // 100 % ones. They are renewed only by a paint with the card open, so they keep their last
    // values once it closes.
    synthSwapCardBounds = fit.shown.toFloat();
    synthSwapCancelBounds = fit.toShown (l.cancel);
    synthSwapConfirmBounds = fit.toShown (l.confirm);
    const bool restore = synthSwapRestore;
    const auto& source = synthSwapSourceName;
    // The layout is captured unscaled because the transform inside applies the zoom; passing the
    // scaled one would enlarge the card twice.
    vt::roll::paintFitted (g, fit, [l = vt::roll::unscaledSynthSwapCard (l), restore, &source] (juce::Graphics& card) {
        // Drawn at 100 % and grown by the interface scale.
        card.addTransform (l.zoom.transform());
        drawSwapCard (card, l, restore, source);
    });
}
