/*
 * Draws the Style and Expression tabs from a NoteDesignLayout and the current state of the design
 * note and the roll, and changes neither. Both painters look up the design note first and
 * substitute defaults when it is gone, so they can run with no note at all. What they show follows
 * the same conditions as the press handlers: swatches appear only with a custom point colour, and
 * everything below the Off and On buttons only while an expression mode is set. The small helpers
 * above them draw the shared button, gradient and delete shapes.
 */
#include "model/SketchStore.h"
#include "services/Fonts.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/panels/design/NoteDesignSupport.h"
#include "pianoroll/panels/settings/SettingsPanelStyle.h"

// The faces of the Note Design panel's Style and Expression tabs.

namespace vt::roll
{
namespace
{
using namespace settings;

// An active button takes the accent colour for border and background, with fill as the
// background's opacity. An inactive one ignores fill and uses fixed greys; the text looks the same
// in both states.
void choice (juce::Graphics& g, const Rect& r, const juce::String& text, bool active, float fill = 0.27f, float fontHeight = 11.0f,
             bool regular = false)
{
    const auto a = accent();
    g.setColour (active ? a.withAlpha (fill) : juce::Colour (0x22ffffff));
    g.fillRoundedRectangle (r, 3.0f);
    g.setColour (active ? a : juce::Colour (0xff475569));
    g.drawRoundedRectangle (r, 3.0f, 0.5f);
    paintText (g, r, regular ? getRegularFont (fontHeight) : getSemiBoldFont (fontHeight), juce::Colours::white.withAlpha (0.9f), text,
               juce::Justification::centred);
}

// Draws the stops from left to right across r. With fewer than two stops it draws nothing, so a
// caller that needs a visible tile must paint its own fallback.
void stopsGradient (juce::Graphics& g, const Rect& r, const std::vector<GradientStop>& stops, float corner)
{
    if (stops.size() < 2)
        return;
    // Only the start and end points of this gradient survive, since its two colours are cleared
    // and replaced below. The equal y values make it purely horizontal.
    juce::ColourGradient grad (juce::Colour (stops.front().c), r.getX(), 0.0f, juce::Colour (stops.back().c), r.getRight(), 0.0f, false);
    // The framework's gradient runs from 0 to 1: the end stops' colours hold out to the ends.
    grad.clearColours();
    grad.addColour (0.0, juce::Colour (stops.front().c));
    for (const auto& s : stops)
        grad.addColour (juce::jlimit (0.0, 1.0, static_cast<double> (s.p)), juce::Colour (s.c));
    grad.addColour (1.0, juce::Colour (stops.back().c));
    g.setGradientFill (grad);
    g.fillRoundedRectangle (r, corner);
}

void deleteSquare (juce::Graphics& g, const Rect& r, float fontHeight)
{
    g.setColour (juce::Colour (0x44ef4444));
    g.fillRoundedRectangle (r, 2.0f);
    paintText (g, r, getSemiBoldFont (fontHeight), juce::Colour (0xffef4444), juce::String (juce::CharPointer_UTF8 ("\xc3\x97")),
               juce::Justification::centred);
}
} // namespace

void paintStyleTab (juce::Graphics& g, PianoRollEditor& roll, const NoteDesignLayout& l)
{
    const auto a = accent();
    const auto* n = findDesignNote (roll);
    // A negative width means the note has none of its own and follows the roll's global factor. A
    // missing note is shown the same way.
    const float lineW = n != nullptr ? n->lineW : -1.0f;
    const float x0 = l.x0, W = l.W;
    paintText (g, l.lineLabel.withWidth (0.6f * W), getSemiBoldFont (13.0f), juce::Colour (0xffcbd5e1), "Line Thickness");
    // The cast cuts the fraction off, so a width of 0.759 reads "75%".
    paintText (g, l.lineLabel, getSemiBoldFont (12.0f), a,
               lineW < 0.0f ? juce::String ("Global") : juce::String (static_cast<int> (lineW * 100.0f)) + "%", juce::Justification::centredRight);
    const float v = lineW < 0.0f ? roll.noteWidthFactor : lineW;
    // Turns a width of 0.15 to 2.0 into a slider fraction, the reverse of lineWidthAt in the press
    // code, so the two formulas must change together. A width of 1.075 gives 0.925 / 1.85 = 0.5,
    // the middle of the track.
    const float f = juce::jlimit (0.0f, 1.0f, (v - 0.15f) / 1.85f);
    g.setColour (juce::Colour (0x33ffffff));
    g.fillRoundedRectangle (l.lineTrack, 2.0f);
    g.setColour (a.withAlpha (0.5f));
    g.fillRoundedRectangle (l.lineTrack.withWidth (f * W), 2.0f);
    // The knob is centred on the value, so at either end of the slider half of it, 9 pixels, hangs
    // over the track.
    const Rect knob (x0 + f * W - 9.0f, l.lineTrack.getCentreY() - 9.0f, 18.0f, 18.0f);
    g.setColour (a);
    g.fillEllipse (knob);
    g.setColour (darker (a, 0.4f));
    g.drawEllipse (knob, 1.0f);
    choice (g, l.thicknessToggle, lineW < 0.0f ? "Global" : "Custom", lineW < 0.0f);
    g.setColour (a.withAlpha (0.2f));
    g.fillRect (x0, l.styleSeparator, W, 1.0f);
    g.fillRect (x0, l.styleSeparator + 2.0f, W, 1.0f);
    paintText (g, l.pointLabel, getSemiBoldFont (13.0f), juce::Colour (0xffcbd5e1), "Point Color");
    // The swatches are drawn only for a custom colour, and pressStyleTab accepts presses on them
    // under the same condition.
    const bool custom = n != nullptr && n->customPointColour;
    choice (g, l.pointAuto, "Auto", ! custom);
    choice (g, l.pointCustom, "Custom", custom);
    if (custom)
        for (size_t i = 0; i < 8; ++i)
        {
            g.setColour (juce::Colour (pointSwatchColours[i]));
            g.fillRoundedRectangle (l.pointSwatches[i], 3.0f);
            // The chosen swatch is found by comparing colours, not by a stored index, so a point
            // colour outside the palette marks none.
            if (pointSwatchColours[i] == n->ptCol)
            {
                g.setColour (juce::Colours::white.withAlpha (0.8f));
                g.drawRoundedRectangle (l.pointSwatches[i], 3.0f, 1.5f);
            }
        }
}

void paintExpressionTab (juce::Graphics& g, PianoRollEditor& roll, const NoteDesignLayout& l)
{
    const auto a = accent();
    const auto* n = findDesignNote (roll);
    // A missing note counts as mode 0, so the early return below also guarantees that n is not
    // null in the rest of the function. Code that reads n without a check must stay after that
    // return.
    const int m = n != nullptr ? n->exprCol : 0;
    const float x0 = l.x0, W = l.W;
    paintText (g, l.exprLabel, getSemiBoldFont (12.0f), juce::Colour (0xffcbd5e1), "Expression Color");
    choice (g, l.exprOff, "Off", m == 0);
    choice (g, l.exprOn, "On", m != 0);
    if (m == 0)
        return;
    // Names and expressionModes are matched by index, so a reordering or addition in one has to be
    // made in the other.
    static const std::array<const char*, 6> modeNames { "Vel", "Pitch", "Press", "Slide", "Pan", "CC" };
    for (size_t i = 0; i < 6; ++i)
    {
        const auto& r = l.modeButtons[i];
        const bool on = expressionModes[i] == m;
        if (on)
        {
            g.setGradientFill (juce::ColourGradient (darker (a, 0.1f), 0.0f, r.getY(), darker (a, 0.4f), 0.0f, r.getBottom(), false));
            g.fillRoundedRectangle (r, 3.0f);
            g.setColour (darker (a, 0.5f));
            g.drawRoundedRectangle (r, 3.0f, 1.5f);
        }
        else
        {
            g.setColour (juce::Colour (0xff1e293b));
            g.fillRoundedRectangle (r, 3.0f);
            g.setColour (juce::Colour (0xff334155));
            g.drawRoundedRectangle (r, 3.0f, 0.5f);
        }
        paintText (g, r, on ? getSemiBoldFont (11.0f) : getRegularFont (11.0f), on ? juce::Colours::white : juce::Colour (0xff94a3b8),
                   modeNames[i], juce::Justification::centred);
    }
    // This pair of buttons shows a setting of the roll, not of the note, so it reads the same
    // whichever note is being designed.
    if (m == 3)
    {
        paintText (g, l.mappingLabel, getRegularFont (8.5f), juce::Colour (0xff64748b), "Mapping:");
        choice (g, l.relative, "Relative", ! roll.gradientMappingGlobal, 0.25f, 8.0f, true);
        choice (g, l.global, "Global", roll.gradientMappingGlobal, 0.25f, 8.0f, true);
    }
    else if (m == 7)
    {
        g.setColour (juce::Colour (0xff1e293b));
        g.fillRoundedRectangle (l.ccRow, 3.0f);
        g.setColour (juce::Colour (0xff475569));
        g.drawRoundedRectangle (l.ccRow, 3.0f, 0.5f);
        juce::String text ("CC Lane: ");
        const auto lanes = roll.sketchStore->getLanes();
        for (const auto& lane : lanes)
            if (lane.id == n->exprCCLane)
                text << lane.getDisplayName();
        // "(none)" appears only when lanes exist but the note has not picked one, which is stored
        // as -1.
        if (n->exprCCLane == -1 && ! lanes.empty())
            text << "(none)";
        paintText (g, l.ccRow, getRegularFont (9.0f), juce::Colour (0xffc0c8d8), text, juce::Justification::centred);
    }
    paintText (g, l.presetsLabel, getSemiBoldFont (11.0f), juce::Colour (0xff94a3b8), "Gradient Presets");
    const auto& presets = roll.notePaint.gradientPresets;
    // Tiles and presets are counted separately, so the loop stops at the shorter list.
    for (size_t i = 0; i < l.presetTiles.size() && i < presets.size(); ++i)
    {
        const auto& r = l.presetTiles[i];
        if (presets[i].stops.size() < 2)
        {
            g.setColour (juce::Colour (0xff64748b));
            g.fillRoundedRectangle (r, 3.0f);
        }
        else
            stopsGradient (g, r, presets[i].stops, 3.0f);
        // A tile is outlined only while the note refers to a preset by index, for example 0 after
        // Reset. Notes given their own stops hold -1, which matches no tile.
        const bool on = n->exprGrad == static_cast<int> (i);
        g.setColour (on ? juce::Colours::white : juce::Colour (0xff475569));
        g.drawRoundedRectangle (r, 3.0f, on ? 1.5f : 0.5f);
        // A dark copy of the name one pixel lower acts as a shadow, keeping the white text
        // readable on light gradients.
        paintText (g, r.translated (0.0f, 1.0f), getSemiBoldFont (9.0f), juce::Colours::black.withAlpha (0.6f), presets[i].name,
                   juce::Justification::centred);
        paintText (g, r, getSemiBoldFont (9.0f), juce::Colours::white.withAlpha (0.95f), presets[i].name, juce::Justification::centred);
    }
    // The press handler takes its stops from the same call, so the index of a triangle drawn here
    // is the index selected there.
    const auto stops = displayedStops (n, roll);
    if (! stops.empty())
    {
        g.setColour (juce::Colour (0x44ef4444));
        g.fillRoundedRectangle (l.reset, 2.0f);
        paintText (g, l.reset, getSemiBoldFont (9.0f), juce::Colour (0xffef4444), "Reset", juce::Justification::centred);
        stopsGradient (g, l.gradientBar, stops, 3.0f);
        g.setColour (juce::Colour (0xff334155));
        g.drawRoundedRectangle (l.gradientBar, 3.0f, 1.0f);
        for (size_t i = 0; i < stops.size(); ++i)
        {
            // The stop's position is a fraction of the bar's width. The triangle's tip sits on
            // that x, and its base is 14 pixels wide and 10 pixels further down.
            const float x = x0 + W * stops[i].p;
            juce::Path tri;
            tri.addTriangle (x, l.g1 + 44.0f, x - 7.0f, l.g1 + 54.0f, x + 7.0f, l.g1 + 54.0f);
            g.setColour (juce::Colour (stops[i].c));
            g.fillPath (tri);
            const bool selected = roll.selectedGradientStop == static_cast<int> (i);
            g.setColour (selected ? juce::Colours::white : juce::Colour (0xff475569));
            g.strokePath (tri, juce::PathStrokeType (selected ? 1.5f : 0.8f));
        }
        paintText (g, l.hint, getRegularFont (10.0f), juce::Colour (0xff94a3b8),
                   "Click bar: add  |  Right-click: del  |  Select + HSV: recolor");
    }
    paintText (g, l.savedGradientsLabel, getSemiBoldFont (9.0f), juce::Colour (0xff94a3b8), "Saved Gradients");
    {
        const auto& r = l.gradientSave;
        g.setColour (a.withAlpha (0.2f));
        g.fillRoundedRectangle (r, 3.0f);
        g.setColour (a);
        g.drawRoundedRectangle (r, 3.0f, 0.8f);
        paintText (g, r, getSemiBoldFont (8.0f), a, "+ Save", juce::Justification::centred);
    }
    if (roll.gradientNameEntryOpen)
    {
        g.setColour (juce::Colour (0xff1e293b));
        g.fillRoundedRectangle (l.gradientEntry, 3.0f);
        g.setColour (a);
        g.drawRoundedRectangle (l.gradientEntry, 3.0f, 1.0f);
        // An empty entry previews the name that saveGradientFromEntry would give: with two
        // gradients saved it shows "Gradient 3". The underscore added when drawing stands for the
        // caret and is not part of the name.
        const auto text = roll.gradientNameText.isEmpty() ? "Gradient " + juce::String (roll.savedExprGradients.size() + 1)
                                                          : roll.gradientNameText;
        paintText (g, l.gradientEntry.withTrimmedLeft (6.0f), getRegularFont (9.0f), juce::Colours::white, text + "_");
        g.setColour (a.withAlpha (0.3f));
        g.fillRoundedRectangle (l.gradientOk, 3.0f);
        paintText (g, l.gradientOk, getSemiBoldFont (8.0f), a, "OK", juce::Justification::centred);
    }
    for (size_t i = 0; i < l.gradientRows.size() && i < roll.savedExprGradients.size(); ++i)
    {
        const auto& r = l.gradientRows[i];
        const auto& saved = roll.savedExprGradients[i];
        g.setColour (juce::Colour (0xff1a2030));
        g.fillRoundedRectangle (r, 3.0f);
        g.setColour (juce::Colour (0xff2a3040));
        g.drawRoundedRectangle (r, 3.0f, 0.5f);
        stopsGradient (g, { x0 + 4.0f, r.getY() + 3.0f, 0.4f * W, 12.0f }, saved.stops, 2.0f);
        // The name starts 10 pixels after the 0.4 * W column and ends 20 pixels before the right
        // edge. With W at 200 it covers 90 to 180 from x0.
        paintText (g, { x0 + 0.4f * W + 10.0f, r.getY(), 0.6f * W - 30.0f, r.getHeight() }, getRegularFont (8.5f), juce::Colour (0xffc0c8d8),
                   saved.name);
        deleteSquare (g, l.gradientDeletes[i], 8.0f);
    }
}
} // namespace vt::roll
