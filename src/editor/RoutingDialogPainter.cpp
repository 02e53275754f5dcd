/*
 * Lays out and paints the MIDI settings panel, and in doing so records the rectangles that the
 * press handler reads. Everything inside the panel is placed in its natural coordinates, and paint
 * hands paintPanel to the fitting step that shows it. paintPanel walks down the panel with a
 * running top, and the row painters store their rectangles as they draw. A control that is moved
 * here therefore moves its click area too, from the next paint on.
 */
#include "services/Fonts.h"
#include "services/GlobalSettings.h"
#include "services/HeaderPlate.h"
#include "editor/RoutingDialog.h"
#include "services/SkinManager.h"

#include <cmath>

namespace
{
juce::Rectangle<int> textBox (float x, float y, float w, float h)
{
    return { static_cast<int> (x), static_cast<int> (y), static_cast<int> (w), static_cast<int> (std::round (h)) };
}

void text (juce::Graphics& g, const juce::String& s, juce::Font f, juce::Colour c, float x, float y, float w, float h,
           juce::Justification j = juce::Justification::centredLeft)
{
    g.setFont (f);
    g.setColour (c);
    g.drawText (s, textBox (x, y, w, h), j, true);
}

// The gradient runs straight down from y0 to y1 in the coordinates of g, not relative to the
// shape, so callers pass the shape's own top and bottom.
void fillGradient (juce::Graphics& g, const juce::Path& shape, juce::Colour top, juce::Colour bottom, float y0, float y1)
{
    g.setGradientFill (juce::ColourGradient (top, 0.0f, y0, bottom, 0.0f, y1, false));
    g.fillPath (shape);
}

juce::Path segmentShape (juce::Rectangle<float> r, bool roundLeft, bool roundRight)
{
    juce::Path p;
    // The flags go top left, top right, bottom left, bottom right, so each side's pair is rounded
    // together and inner edges of a button row stay square.
    p.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), 3.0f, 3.0f, roundLeft, roundRight, roundLeft, roundRight);
    return p;
}
} // namespace

// Gives the panel's natural place, before fitting: in a component smaller than the panel, px or py
// is negative. For 1000 × 700 at s = 1 the panel is at (250, 115), its bottom at 585 and footTop
// at 523, which is 8 above the button at 531.
RoutingPanelLayout layoutRoutingPanel (float W, float H, float s) noexcept
{
    const float pw = 500.0f * s, ph = 470.0f * s;
    const float px = (W - pw) / 2.0f, py = (H - ph) / 2.0f;
    // The note and "Done" share the last row; it begins a little above the button.
    return { { px, py, pw, ph }, py + ph - 22.0f - 32.0f - 8.0f };
}

void RoutingDialog::paint (juce::Graphics& g)
{
    placement.paintGround (g, currentFit());
    // The dimming goes over the ground and under the panel, so it has to stay between these two
    // calls.
    g.fillAll (juce::Colour (0xcc000000));
    vt::roll::paintFitted (g, currentFit(), [this] (juce::Graphics& panel) { paintPanel (panel); });
}

void RoutingDialog::paintPanel (juce::Graphics& g)
{
    const float s = GlobalSettings::getInstance().getUiScaleFactor();
    const auto& skins = SkinManager::getInstance();
    const juce::Colour accent (skins.getAccentColour()), accent2 (skins.getAccent2Colour());
    // Stored for pressAt, which treats a press outside this rectangle as a request to close.
    panelRect = layoutRoutingPanel (static_cast<float> (getWidth()), static_cast<float> (getHeight()), s).panel;
    const float px = panelRect.getX(), py = panelRect.getY(), pw = panelRect.getWidth(), ph = panelRect.getHeight();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xf2141418), 0.0f, py, juce::Colour (0xf20a0a0e), 0.0f, py + ph, false));
    g.fillRoundedRectangle (panelRect, 4.0f);
    g.setColour (juce::Colour (0xff334155));
    // Moved in by half a unit and made one smaller, so the stroke of width 1 lies wholly inside
    // the panel's edge.
    g.drawRoundedRectangle (px + 0.5f, py + 0.5f, std::max (pw - 1.0f, 0.0f), std::max (ph - 1.0f, 0.0f), 4.0f, 1.0f);
    g.setColour (juce::Colour (0x12ffffff));
    g.fillRect (px + 4.0f, py, pw - 8.0f, 1.0f);

    const float left = px + 24.0f * s, cw = pw - 48.0f * s;
    float top = py + 18.0f * s;
    text (g, "MIDI Settings", getSemiBoldFont (18.0f), juce::Colours::white, left, top, cw - 28.0f, 24.0f);
    closeRect = { px + pw - 40.0f, py + 14.0f, 26.0f, 26.0f };
    const auto m = mouse();
    // The interface font has no multiplication cross: the close glyph is drawn as two strokes.
    g.setColour (closeRect.contains (m) ? juce::Colours::white : juce::Colour (0xff64748b));
    // The centre comes from the rounded rectangle, so the strokes cross at a steady spot when the
    // panel's origin is fractional. closeRect itself keeps its exact place for the hit test.
    const auto c = closeRect.toNearestInt().toFloat().getCentre();
    const float arm = 4.5f * s;
    g.drawLine (c.x - arm, c.y - arm, c.x + arm, c.y + arm, 1.6f);
    g.drawLine (c.x - arm, c.y + arm, c.x + arm, c.y - arm, 1.6f);

    top += 42.0f * s;
    // The header moves top down by 24 through its reference parameter, while the toggle rows and
    // the mode segments leave it alone and need the explicit steps below. At s = 1 the toggles
    // start at 84 and 122 from the panel's top, the segments at 192 and the bend range row at 258.
    paintSectionHeader (g, "OUTPUT ROUTING", left, top, cw);
    paintToggleRow (g, left, top, cw, "MIDI Output", "Send MPE data to plugin MIDI-out ports", midiOutputEnabled, 0);
    top += 38.0f * s;
    paintToggleRow (g, left, top, cw, "Internal Audio", "Render audio from built-in synth or hosted VST", internalAudioEnabled, 1);
    top += 46.0f * s;
    paintSectionHeader (g, "OUTPUT MODE", left, top, cw);
    paintModeSegments (g, left, top, cw);
    top += 42.0f;
    paintSectionHeader (g, "PITCH CONFIGURATION", left, top, cw);

    // Both modes' rectangles are emptied and only the current row fills its own again. Buttons of
    // the hidden row thus keep no click area from an earlier paint.
    mpePresetRects = {};
    monoPresetRects = {};
    mpeCustomRect = monoCustomRect = {};
    const juce::Colour label (0xffe2e8f0);
    if (midiOutputMode == 0)
    {
        text (g, "MPE Bend Range", getRegularFont (12.0f), label, left, top, 140.0f, 20.0f);
        paintBendRangeRow (g, left + 150.0f, top, accent, true);
    }
    else
    {
        text (g, "Bend Range", getRegularFont (12.0f), label, left, top, 120.0f, 20.0f);
        paintBendRangeRow (g, left + 120.0f, top, accent2, false);
        top += 34.0f;
        const auto n = juce::String (monoBendRange);
        const float lw = pw - 48.0f;
        text (g, "Match this value in your synth's pitch bend settings.", getSemiBoldFont (11.0f),
              juce::Colour (0xfffbbf24), left, top, lw, 16.0f);
        top += 22.0f;
        // The plus-minus sign is built from its code point, as it is not ASCII. The cast to uint8
        // selects the 0..255 overload of withAlpha rather than the 0..1 float one; 0x8c is 140,
        // about 55 % opaque.
        text (g, juce::String::charToString ((juce::juce_wchar) 0xb1) + n + " = " + n + " semitones UP and " + n + " semitones DOWN.",
              getRegularFont (11.0f), juce::Colours::white.withAlpha ((juce::uint8) 0x8c), left, top, lw, 16.0f);
        top += 20.0f;
        text (g, "e.g. Serum: set Bend Up = " + n + ", Bend Down = " + n, getRegularFont (10.5f),
              juce::Colour (0x66ffffff), left, top, lw, 14.0f);
        top += 22.0f;
        text (g, "All notes on ch1. Pitch wheel follows the active bend curve.", getRegularFont (10.5f),
              juce::Colour (0x66ffffff), left, top, lw, 14.0f);
    }

    text (g, "Both outputs can be active simultaneously for previewing + external routing.", getRegularFont (10.0f),
          juce::Colour (0x4cffffff), left, py + ph - 52.0f, cw, 14.0f);
    // The offsets 22 and 32 are also part of footTop in layoutRoutingPanel; the two must change
    // together, or the scrolling part would no longer end just above the button.
    paintDoneButton (g, px + pw - 24.0f - 90.0f, py + ph - 22.0f - 32.0f);
}

void RoutingDialog::paintSectionHeader (juce::Graphics& g, const juce::String& label, float left, float& top, float cw)
{
    text (g, label, getSemiBoldFont (11.0f), juce::Colour (SkinManager::getInstance().getAccentColour()), left, top, cw, 16.0f);
    g.setColour (juce::Colour (0xff334155));
    g.fillRect (left, top + 17.0f, cw, 1.0f);
    // The text takes 16 and the rule sits at 17 with a height of 1, which leaves 6 before the
    // content.
    top += 24.0f;
}

void RoutingDialog::paintToggleRow (juce::Graphics& g, float x, float y, float width, const juce::String& label,
                                    const juce::String& description, bool on, int row)
{
    const juce::Colour accent (SkinManager::getInstance().getAccentColour());
    const juce::Rectangle<float> r (x, y, width, 34.0f);
    // The row number must match pressAt, where 0 switches midiOutputEnabled and 1 switches
    // internalAudioEnabled. The whole row is the click area, not just the switch.
    toggleRects[(size_t) row] = r;
    const bool hover = r.contains (mouse());
    g.setGradientFill (juce::ColourGradient (juce::Colour (hover ? 0xe8101820 : 0xe0080c14), 0.0f, y, juce::Colour (0xf0040810), 0.0f, y + 34.0f, false));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (on ? accent.withAlpha ((juce::uint8) 0x66) : juce::Colour (0xff475569));
    g.drawRoundedRectangle (r, 4.0f, on ? 1.0f : 0.6f);
    const float tx = x + width - 34.0f - 10.0f;
    g.setColour (on ? accent.withAlpha ((juce::uint8) 0x66) : juce::Colour (0x33ffffff));
    g.fillRoundedRectangle (tx, y + 8.5f, 34.0f, 17.0f, 8.0f);
    // The knob shifts by half of the track's 34. With its margin of 1 and width of 15 it covers 1
    // to 16 when off and 18 to 33 when on.
    const float kx = on ? tx + 17.0f : tx;
    g.setColour (on ? accent : juce::Colour (0xff64748b));
    g.fillEllipse (kx + 1.0f, y + 9.5f, 15.0f, 15.0f);
    text (g, label, getSemiBoldFont (13.0f), on ? juce::Colours::white : juce::Colour (0xff94a3b8), x + 14.0f, y, width * 0.3f, 34.0f);
    const float dx = x + 14.0f + width * 0.26f;
    // The description gets what is left before the switch, less a gap of 8. For a row 452 wide it
    // starts at about 131.5 and the switch at 408, so it has about 268.5.
    text (g, description, getRegularFont (11.0f), juce::Colour (on ? 0xffcbd5e1 : 0xff94a3b8), dx, y, tx - dx - 8.0f, 34.0f);
}

void RoutingDialog::paintModeSegments (juce::Graphics& g, float left, float top, float cw)
{
    const juce::Colour accent (SkinManager::getInstance().getAccentColour());
    const float sw = cw / 2.0f;
    const char* labels[] = { "MPE (Polyphonic)", "Pitch Wheel" };
    for (int i = 0; i < 2; ++i)
    {
        const juce::Rectangle<float> r (left + (float) i * sw, top, sw, 28.0f);
        // The index is the mode itself: pressAt copies it into midiOutputMode, so the labels must
        // keep this order.
        modeRects[(size_t) i] = r;
        const bool selected = i == midiOutputMode;
        const auto shape = segmentShape (r, i == 0, i == 1);
        fillGradient (g, shape, selected ? accent.darker (0.1f) : juce::Colour (0xe0080c14),
                      selected ? accent.darker (0.4f) : juce::Colour (0xf0040810), top, top + 28.0f);
        g.setColour (selected ? accent.darker (0.5f) : juce::Colour (0xff475569));
        g.strokePath (shape, juce::PathStrokeType (0.8f));
        if (i == 0)
        {
            g.setColour (juce::Colour (0x80000000));
            g.fillRect (std::trunc (left + sw), top + 2.0f, 1.0f, 24.0f);
        }
        text (g, labels[i], getSemiBoldFont (12.0f), selected ? juce::Colours::white : juce::Colour (0xff94a3b8),
              r.getX(), top, std::trunc (sw), 28.0f, juce::Justification::centred);
    }
}

// Paints four presets of 50 side by side and a custom button of 52, 252 in total. The buttons run
// from y - 3 to y + 25, the same span that the shared gradient uses.
void RoutingDialog::paintBendRangeRow (juce::Graphics& g, float x, float y, juce::Colour colour, bool isMpe)
{
    const int value = isMpe ? mpePitchBendRange : monoBendRange;
    auto& presets = isMpe ? mpePresetRects : monoPresetRects;
    const auto plusMinus = juce::String::charToString ((juce::juce_wchar) 0xb1);
    const auto paintButton = [&] (juce::Rectangle<float> r, const juce::Path& shape, bool selected, const juce::String& label) {
        fillGradient (g, shape, selected ? colour.darker (0.1f) : juce::Colour (0xe0080c14),
                      selected ? colour.darker (0.4f) : juce::Colour (0xf0040810), y - 3.0f, y + 25.0f);
        g.setColour (selected ? colour.darker (0.5f) : juce::Colour (0xff475569));
        g.strokePath (shape, juce::PathStrokeType (0.8f));
        g.setFont (selected ? getSemiBoldFont (11.0f) : getRegularFont (11.0f));
        g.setColour (selected ? juce::Colours::white : juce::Colour (0xff94a3b8));
        g.drawText (label, r.toNearestInt(), juce::Justification::centred, true);
    };
    bool anyPreset = false;
    for (size_t i = 0; i < presets.size(); ++i)
    {
        const juce::Rectangle<float> r (x + 50.0f * (float) i, y - 3.0f, 50.0f, 28.0f);
        presets[i] = r;
        // With a value of 24 the third preset lights up and the last button reads "Custom". With 7
        // no preset matches, so the last button lights up instead and shows ±7.
        const bool selected = value == presetRanges[i];
        anyPreset = anyPreset || selected;
        paintButton (r, segmentShape (r, i == 0, false), selected, plusMinus + juce::String (presetRanges[i]));
        g.setColour (juce::Colour (0x66000000));
        g.fillRect (std::trunc (x + 50.0f * (float) i + 50.0f), y - 1.0f, 1.0f, 24.0f);
    }
    // The offset of 200 is the four presets times 50, so it depends on the number of presets.
    const juce::Rectangle<float> custom (x + 200.0f, y - 3.0f, 52.0f, 28.0f);
    (isMpe ? mpeCustomRect : monoCustomRect) = custom;
    paintButton (custom, segmentShape (custom, false, true), ! anyPreset, anyPreset ? juce::String ("Custom") : plusMinus + juce::String (value));
}

void RoutingDialog::paintDoneButton (juce::Graphics& g, float bx, float by)
{
    const juce::Colour accent (SkinManager::getInstance().getAccentColour());
    // Set before the hover test below, which reads it; mouse() gives the pointer in the same
    // natural coordinates.
    doneRect = { bx, by, 90.0f, 32.0f };
    const bool hover = doneRect.contains (mouse());
    const auto shape = makeChamferedRectPath (doneRect, 3.0f, 6.0f);
    fillGradient (g, shape, hover ? accent : accent.darker (0.1f), accent.darker (0.4f), by, by + 32.0f);
    g.setColour (juce::Colour (0x2effffff));
    g.fillRect (bx + 4.0f, by, 79.0f, 1.2f);
    g.setColour (accent.darker (0.5f));
    g.strokePath (shape, juce::PathStrokeType (0.8f));
    text (g, "Done", getSemiBoldFont (14.0f), juce::Colours::white, bx, by, 90.0f, 32.0f, juce::Justification::centred);
}
