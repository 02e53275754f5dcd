/*
 * Draws the Stamp panel from a single layout and records the rectangles that pointer handling
 * needs later. The frame comes first, then a clip for a page taller than its room, the handle
 * dots, the tabs, the open page and finally the scroll indicator. The helpers draw the selected,
 * plain and on/off looks, and their faces and text sizes have to match those layoutStampPanel
 * measured with. Each way out of paintStampPanel sets or empties the stored bounds, so a control
 * that isn't shown leaves no old rectangle behind.
 */
#include "pianoroll/PianoRollEditor.h"

#include "services/SkinManager.h"
#include "pianoroll/panels/StampPanelStyle.h"

// The Stamp panel: the Chords page's family, chord and inversion chips with the Arp and Bass
// options, or the Patterns page's browser, in the rectangles of layoutStampPanel.

namespace
{
using Colour = juce::Colour;
using vt::roll::stampstyle::brighten;
using vt::roll::stampstyle::chip;
using vt::roll::stampstyle::frame;
using vt::roll::stampstyle::text;
using vt::roll::stampstyle::unselectedFill;
using vt::roll::stampstyle::unselectedBorder;
using vt::roll::stampstyle::mutedText;
using vt::roll::stampstyle::hintText;
using vt::roll::stampstyle::green;
using vt::roll::stampstyle::amber;

using StampFonts = vt::roll::stampstyle::ScaledFonts;

// Reads only the chip's box and text; the caller has already decided that it is selected. The
// semibold face is the one the layout used to size a selected chip.
void selectedChip (juce::Graphics& g, const StampFonts& f, const vt::roll::StampChip& c, Colour base, float fillAlpha, float border,
                   float size, Colour textColour)
{
    chip (g, c.box, base.withAlpha (fillAlpha), base, border);
    text (g, c.text, c.box, f.semibold (size), textColour, juce::Justification::centred);
}

void plainChip (juce::Graphics& g, const StampFonts& f, const vt::roll::StampChip& c, float size, Colour textColour = mutedText)
{
    chip (g, c.box, unselectedFill, unselectedBorder, 0.5f);
    text (g, c.text, c.box, f.regular (size), textColour, juce::Justification::centred);
}

// Takes a bare rectangle and label because the layout holds these switches as rectangles, not
// chips. The colour, fill and border arguments count only when it is on.
void toggle (juce::Graphics& g, const StampFonts& f, juce::Rectangle<float> r, const juce::String& label, bool on, Colour base,
             float fillAlpha, float border, Colour onText, float size)
{
    if (on)
    {
        chip (g, r, base.withAlpha (fillAlpha), base, border);
        text (g, label, r, f.semibold (size), onText, juce::Justification::centred);
        return;
    }
    chip (g, r, unselectedFill, unselectedBorder, 0.5f);
    text (g, label, r, f.regular (size), mutedText, juce::Justification::centred);
}

// Serves the rate, rhythm and direction rows, whose boxes the layout measured at height 11. A new
// size here needs the same change there, or the text no longer fits its chip.
void valueChips (juce::Graphics& g, const StampFonts& f, const std::vector<vt::roll::StampChip>& chips)
{
    for (const auto& c : chips)
    {
        if (! c.selected)
        {
            plainChip (g, f, c, 11.0f);
            continue;
        }
        chip (g, c.box, green.withAlpha (0.2f), green, 1.0f);
        text (g, c.text, c.box, f.semibold (11.0f), green, juce::Justification::centred);
    }
}

/** A row's title and its wheel hint after it; both boxes grow with the text. */
void heading (juce::Graphics& g, const StampFonts& f, const juce::String& title, float titleWidth, const juce::String& hint, float x,
              float y)
{
    // titleWidth is meant for a scale of 1. At 1.5 the 60 px for "Family" become 90, so its hint
    // starts 108 px from the panel's left.
    const float w = titleWidth * f.scale;
    text (g, title, { x + 18.0f, y, w, 16.0f }, f.semibold (13.0f), juce::Colours::white);
    text (g, hint, { x + 18.0f + w, y, 80.0f * f.scale, 16.0f }, f.regular (11.0f), hintText);
}
} // namespace

// Besides drawing, this refreshes the bounds that pressStampPanel and dragStampPanel read, so it
// has to run after a change of page or options before those bounds are right again.
void PianoRollEditor::paintStampPanel (juce::Graphics& g)
{
    if (currentTool != Tool::stamp)
    {
        // With another tool active the panel has no place on the roll, so its bounds are emptied
        // and the pattern search field is taken away.
        stampPanelBounds = {};
        createChordButtonBounds = {};
        gateSliderBounds = {};
        removePatternSearchEditor();
        return;
    }
    const auto l = stampPanelLayout();
    const StampFonts f { l.scale };
    // On a page taller than the room this is only the visible part, so a control scrolled out of
    // it can't be pressed.
    stampPanelBounds = l.panel;
    const Colour accent (SkinManager::getInstance().getAccentColour());
    // What the panel holds starts above its shown top when it is scrolled, and shows only
    // inside it.
    const float px = l.panel.getX(), py = l.chordsTab.getY() - 18.0f;

    // Drawn before the clip is set, so the clip can't cut into the frame's edge.
    frame (g, l.panel);
    // Holds the clip until the method returns, by the early return of the Patterns page as well.
    const juce::Graphics::ScopedSaveState clipped (g);
    if (l.fit.inParts)
        g.reduceClipRegion (l.panel.getSmallestIntegerContainer());
    g.setColour (Colour (0x28ffffff));
    // Two rows of three dots that mark the drag handle. They end 12.5 px below the top of the
    // page, inside the 18 px strip that pressStampPanel treats as the handle.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            g.fillEllipse (px + 180.0f + 8.0f * static_cast<float> (i), py + 4.0f + 6.0f * static_cast<float> (j), 2.5f, 2.5f);

    // Builds a chip from the rectangle and label alone. Its value and selected fields keep their
    // defaults, which the two helpers don't read.
    const auto tab = [&] (juce::Rectangle<float> r, const char* label, bool on) {
        if (on)
            selectedChip (g, f, { r, label }, accent, 0.2f, 1.5f, 13.0f, brighten (accent, 0.3f));
        else
            plainChip (g, f, { r, label }, 13.0f);
    };
    tab (l.chordsTab, "Chords", stampMode == 0);
    tab (l.patternsTab, "Patterns", stampMode == 1);

    if (stampMode == 1)
    {
        // Neither control exists on the Patterns page. The empty slider bounds also stop a gate
        // drag from changing the value.
        createChordButtonBounds = {};
        gateSliderBounds = {};
        paintPatternBrowser (g, l.browser);
        vt::roll::paintScrollIndicator (g, l.fit);
        return;
    }
    removePatternSearchEditor();

    heading (g, f, "Family", 60.0f, "Ctrl+Scroll", px, l.familyHeading);
    for (const auto& c : l.families)
    {
        // The Custom family has a lighter shade of the accent, and its chords below follow it.
        const auto base = c.value == vt::roll::customChordFamily ? brighten (accent, 0.15f) : accent;
        if (c.selected)
            selectedChip (g, f, c, base, 0.2f, 1.5f, 13.0f, brighten (base, 0.3f));
        else
            plainChip (g, f, c, 13.0f);
    }

    const bool customShown = chordFamily == vt::roll::customChordFamily;
    heading (g, f, "Chord", 56.0f, "Scroll", px, l.chordHeading);
    for (const auto& c : l.chords)
    {
        if (c.selected)
            selectedChip (g, f, c, customShown ? brighten (accent, 0.15f) : accent, 0.25f, 1.5f, 13.0f, juce::Colours::white);
        else
            plainChip (g, f, c, 13.0f, customShown ? brighten (accent, 0.4f) : Colour (0xffe2e8f0));
    }
    // The button follows the last chord chip and wraps with the row, so its place changes with the
    // family.
    createChordButtonBounds = l.create;
    const auto light = brighten (accent, 0.15f);
    chip (g, l.create, light.withAlpha (0.15f), light.withAlpha (0.6f), 1.0f);
    text (g, "+ Create", l.create, f.semibold (12.0f), light, juce::Justification::centred);

    heading (g, f, "Inversion", 80.0f, "Shift+Scroll", px, l.inversionHeading);
    for (const auto& c : l.inversions)
    {
        if (c.selected)
            selectedChip (g, f, c, accent, 0.2f, 1.0f, 12.0f, brighten (accent, 0.3f));
        else
            plainChip (g, f, c, 12.0f);
    }
    g.setColour (unselectedBorder.withAlpha (0.5f));
    // Spans x 18 to 362, ending level with the Patterns tab's right edge.
    g.fillRect (juce::Rectangle<float> (px + 18.0f, l.separator, 344.0f, 1.0f));

    toggle (g, f, l.arp, "Arp", stampArpOn, green, 0.2f, 1.5f, brighten (green, 0.3f), 12.0f);
    toggle (g, f, l.bass, "Bass", stampBassOn, amber, 0.2f, 1.5f, Colour (0xfff7b443), 12.0f);
    // Stored before the test for Arp on purpose of order: with Arp off the layout leaves this
    // rectangle empty, so the same line also clears it.
    gateSliderBounds = l.gateSlider;
    if (stampArpOn)
    {
        // The layout gives this box a size only when Bass is on as well as Arp.
        if (! l.bassInArp.isEmpty())
            toggle (g, f, l.bassInArp, "Include Bass in Arp", stampBassInArp, green, 0.15f, 1.0f, brighten (green, 0.3f), 11.0f);
        // front() needs a filled row. The layout adds the four rate chips whenever Arp is on, and
        // it was given the same stampArpOn that is tested here.
        const float R = l.rates.front().box.getY();
        text (g, "Rate", { px + 18.0f, R, 32.0f, 22.0f }, f.regular (11.0f), mutedText.withAlpha (0.6f));
        valueChips (g, f, l.rates);
        valueChips (g, f, l.rhythms);
        valueChips (g, f, l.directions);

        const auto slider = l.gateSlider;
        const float T = slider.getY();
        // Limited to the range the slider can set, so the fill and the knob stay within the track.
        const float gate = static_cast<float> (juce::jlimit (0.05, 1.0, stampArpGate));
        text (g, "Gate", { px + 18.0f, T, 32.0f, 22.0f }, f.regular (11.0f), mutedText.withAlpha (0.6f));
        const juce::Rectangle<float> track (slider.getX(), T + 8.0f, slider.getWidth(), 6.0f);
        chip (g, track, unselectedFill, unselectedBorder, 0.5f);
        g.setColour (green.withAlpha (128.0f / 255.0f));
        g.fillRoundedRectangle (track.withWidth (slider.getWidth() * gate), 3.0f);
        g.setColour (green);
        // Taking off 5 centres the 10 px knob on the end of the fill: a gate of 0.5 on a 200 px
        // slider puts its middle at 100. Its centre is 11 px below T, as is the track's.
        g.fillEllipse (slider.getX() + slider.getWidth() * gate - 5.0f, T + 6.0f, 10.0f, 10.0f);
        // The cast drops the fraction instead of rounding, so 0.857 reads 85%.
        text (g, juce::String (static_cast<int> (stampArpGate * 100.0)) + "%", l.gateValue, f.semibold (12.0f), green);
    }
    // Painted last so that it lies over the page's controls, and still inside the clip set above.
    vt::roll::paintScrollIndicator (g, l.fit);
}
