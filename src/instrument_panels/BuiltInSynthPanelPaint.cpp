/*
 * Draws the panel from the engine's settings and the rectangles of layoutSynthPanel, both read
 * afresh at each paint. paint() lays out first, then puts down the backdrop, the header and the
 * four sections in turn. Painting also feeds the input side: the layout is what presses are tested
 * against, and each drawn knob adds its centre to knobCentres. The envelope graph records in
 * dotShown whether it drew a dot, which the timer reads to decide on one more repaint. Layout
 * rectangles are already scrolled, so only drawing done in content coordinates shifts the origin.
 */
#include "instrument_panels/BuiltInSynthPanel.h"

#include "generators/widgets/FittedText.h"
#include "services/Fonts.h"
#include "instrument_panels/PanelGraphs.h"
#include "instrument_panels/PanelPainting.h"
#include "instrument_panels/PanelScroll.h"
#include "instruments/synth/BuiltInSynth.h"

#include <cmath>

using namespace vt::panels;

namespace
{
const juce::Colour green (0xff22c55e);
constexpr float pi = juce::MathConstants<float>::pi;

void darkBox (juce::Graphics& g, juce::Rectangle<float> r, juce::uint32 fill, juce::uint32 outline)
{
    g.setColour (juce::Colour (fill));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (juce::Colour (outline));
    g.drawRoundedRectangle (r, 4.0f, 1.0f);
}

void smallLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> r, juce::uint32 colour)
{
    g.setColour (juce::Colour (colour));
    g.setFont (getSemiBoldFont (8.0f));
    g.drawText (text, r, juce::Justification::centred, true);
}
} // namespace

void BuiltInSynthPanel::paint (juce::Graphics& g)
{
    // timerCallback() stops the timer on a hidden panel, and this starts it again. It begins at
    // the fast rate; the next tick slows it down if no envelope is moving.
    if (! isTimerRunning())
        startTimer (timerIntervalMs);
    // Cleared ahead of the early return, so that a paint without an engine also leaves it false.
    // Left true, it would make every later tick repaint an unchanged panel.
    dotShown = false;
    const float W = static_cast<float> (getWidth()), H = static_cast<float> (getHeight());
    knobCount = 0;
    // With nothing to show, the layout is emptied and knobCount stays 0, so a press cannot hit
    // controls placed by an earlier paint.
    if (synth == nullptr || W < 100.0f)
    {
        paintPanelFrame (g, W, H);
        layout = {};
        return;
    }
    layout = layoutSynthPanel (W, H, tuningPopoverOpen, getSemiBoldFont (13.0f).getStringWidthFloat ("FILTER"), scroll);
    // The layout hands back the scroll it could really use. Storing it drops any overshoot: if 500
    // was asked for and 120 is the limit, 120 is kept, and a panel that later gets shorter does
    // not jump to the old wish.
    scroll = layout.scroll;
    static const std::pair<const char*, juce::uint32> cards[] {
        { "OSCILLATOR", 0xff1a3828 }, { "UNISON", 0xff1a2030 }, { "ENVELOPE", 0xff2a2210 }, { "FILTER", 0xff162840 }
    };
    {
        // The backdrop is the content's, unscrolled: frame and cards move with the scroll.
        const juce::Graphics::ScopedSaveState unscrolled (g);
        g.setOrigin ({ 0, -layout.scroll });
        const float contentH = layout.contentHeight;
        backdrop.paint (g, getWidth(), static_cast<int> (contentH), [&] (juce::Graphics& bg) {
            paintPanelFrame (bg, W, contentH);
            // The sections are laid out scrolled, so the scroll is added back to get content
            // positions. A card at content y 200 with a scroll of 50 is laid out at 150, painted
            // into the backdrop at 200 and shown at 150 by the shifted origin. The picture is thus
            // the same at every scroll, and a kept copy stays right while the wheel turns.
            for (size_t i = 0; i < 4; ++i)
                paintSectionCard (bg, layout.sections[i].translated (0.0f, static_cast<float> (layout.scroll)), juce::Colour (cards[i].second));
        });
    }
    paintHeader (g);
    for (size_t i = 0; i < 4; ++i)
        paintSectionTitle (g, layout.sections[i], cards[i].first);
    drawOscillatorSection (g);
    drawUnisonSection (g);
    drawEnvelopeSection (g);
    drawFilterSection (g);

    g.setColour (juce::Colour (0xff475569));
    g.setFont (getRegularFont (9.0f));
    g.drawText ("Pitch bend: +/-48st  |  Drag knobs  |  Fully MPE compatible", layout.footer, juce::Justification::centred, true);
    paintPanelScrollThumb (g, W, H, layout.contentHeight, layout.scroll);
}

void BuiltInSynthPanel::paintHeader (juce::Graphics& g)
{
    {
        // The shared header helper and the notice beside it draw from the content's top, so they
        // need the shifted origin. The two tabs are layout rectangles, scrolled already, and must
        // be painted after this scope ends or they would move twice.
        const juce::Graphics::ScopedSaveState scrolled (g);
        g.setOrigin ({ 0, -layout.scroll });
        const float titleEnd = paintPanelHeader (g, static_cast<float> (getWidth()), " Synth");
        g.setColour (juce::Colour (0xfffbbf24));
        g.setFont (getRegularFont (8.5f));
        g.drawText ("WORK IN PROGRESS", juce::Rectangle<float> (titleEnd + 6.0f, 4.0f, 120.0f, 34.0f), juce::Justification::centredLeft, false);
    }
    paintSwitchBox (g, layout.synthTab, "Synth", true);
    paintSwitchBox (g, layout.samplerTab, "Sampler", false);
}

void BuiltInSynthPanel::drawKnob (juce::Graphics& g, int knob)
{
    const auto top = layout.knobTops[static_cast<size_t> (knob)];
    // The slot is the order of painting, not the knob's number, yet press() uses the slot it hits
    // as the knob's number. The sections must therefore draw their knobs in the order of the knob
    // numbers, without skipping one. The check keeps a surplus call from writing past the array.
    if (knobCount < numSynthKnobs)
        knobCentres[static_cast<size_t> (knobCount++)] = knobCentreFromTop (top);
    const auto view = synthKnobView (*synth, knob);
    // All parts hang on this centre, 24 px below the knob's top. The ring of radius 26 reaches 2
    // px above that top, and the label fills 52 to 63 px below it, so the layout has to leave room
    // for both.
    const juce::Point<float> c (top.x, top.y + 24.0f);

    g.setColour (juce::Colour (0xff080e1a));
    g.fillEllipse (c.x - 22.0f, c.y - 20.0f, 44.0f, 44.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff222e45), c.x, c.y - 22.0f, juce::Colour (0xff151e30), c.x, c.y + 22.0f, false));
    g.fillEllipse (c.x - 22.0f, c.y - 22.0f, 44.0f, 44.0f);
    g.setColour (juce::Colour (0x25ffffff));
    g.drawEllipse (c.x - 21.0f, c.y - 21.0f, 42.0f, 42.0f, 0.8f);
    g.setColour (juce::Colour (0xff2d3a4f));
    g.drawEllipse (c.x - 22.0f, c.y - 22.0f, 44.0f, 44.0f, 1.0f);

    // Angles run clockwise from 12 o'clock, as juce::Path::addCentredArc takes them.
    const float start = 0.75f * pi, sweep = 1.5f * pi;
    juce::Path track, arc;
    track.addCentredArc (c.x, c.y, 26.0f, 26.0f, 0.0f, start, start + sweep, true);
    g.setColour (juce::Colour (0xff0a1018));
    g.strokePath (track, juce::PathStrokeType (3.0f));
    const float end = start + sweep * std::min (view.fraction, 1.0f);
    arc.addCentredArc (c.x, c.y, 26.0f, 26.0f, 0.0f, start, end, true);
    g.setColour (green);
    g.strokePath (arc, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // Sine for x and minus cosine for y fit an angle counted clockwise from 12 o'clock: at end =
    // pi the dot sits 26 px straight below the centre. The 2.5 shifts from the dot's centre to its
    // corner.
    g.fillEllipse (c.x + 26.0f * std::sin (end) - 2.5f, c.y - 26.0f * std::cos (end) - 2.5f, 5.0f, 5.0f);

    g.setColour (juce::Colour (0xffe2e8f0));
    // The face keeps its size at every scale while the text grows with it: a value wider than the
    // face ("20.0 kHz" at 150 %) is drawn smaller until its squeezed form fits, never cut short.
    const juce::Rectangle<float> valueBox (c.x - 21.0f, c.y - 7.0f, 42.0f, 14.0f);
    auto valueFont = getSemiBoldFont (10.5f);
    const float squeezedWidth = valueFont.getStringWidthFloat (view.text) * vt::widgets::minimumTextSqueeze;
    // A squeezed width of 50 px in the 42 px box scales the height by 0.97 * 42 / 50, about 0.81,
    // which brings the squeezed text to some 40.7 px. The 0.97 leaves that small margin below the
    // limit.
    if (squeezedWidth > valueBox.getWidth())
        valueFont.setHeight (valueFont.getHeight() * 0.97f * valueBox.getWidth() / squeezedWidth);
    g.setFont (valueFont);
    vt::widgets::drawFittedText (g, view.text, valueBox, juce::Justification::centred);
    g.setColour (juce::Colour (0xff94a3b8));
    g.setFont (getSemiBoldFont (8.5f));
    g.drawText (view.label, juce::Rectangle<float> (c.x - 28.0f, c.y + 28.0f, 56.0f, 11.0f), juce::Justification::centred, true);
}

void BuiltInSynthPanel::drawOscillatorSection (juce::Graphics& g)
{
    const auto r = layout.waveView;
    darkBox (g, r, 0xff1a3a20, 0xff2a5a38);
    g.setColour (juce::Colour (0xff0d2818));
    g.fillRoundedRectangle (r.reduced (2.0f), 3.0f);
    g.setColour (juce::Colour (0x0cffffff));
    for (float y = r.getY() + 2.0f; y < r.getBottom() - 2.0f; y += 2.0f)
        g.fillRect (r.getX() + 2.0f, y, r.getWidth() - 4.0f, 0.5f);
    g.setColour (juce::Colour (0x20ffffff));
    g.fillRect (r.getX() + 2.0f, r.getCentreY(), r.getWidth() - 4.0f, 1.0f);
    smallLabel (g, "WAVE VIEW", { r.getRight() - 56.0f, r.getY() + 3.0f, 52.0f, 10.0f }, 0xff2a5a38);

    const float* table = synth->getWavetable (synth->getWaveform());
    // One point for each pixel of width, but at least two, since the position and the x below are
    // both divided by n - 1.
    const int n = std::max (2, static_cast<int> (r.getWidth()));
    juce::Path wave;
    for (int i = 0; i < n; ++i)
    {
        const float pos = static_cast<float> (i) / static_cast<float> (n - 1) * (BuiltInSynth::tableSize - 1);
        const int a = static_cast<int> (pos);
        // The last point lands on the table's last entry, where a + 1 would read past the end;
        // holding b there makes both neighbours the same. Elsewhere the two are blended: at pos
        // 10.25 the value is three quarters of entry 10 and a quarter of entry 11.
        const int b = std::min (a + 1, BuiltInSynth::tableSize - 1);
        const float v = table[a] + (table[b] - table[a]) * (pos - static_cast<float> (a));
        // A sample of 1 rises 36 % of the view's height above the middle and -1 falls as far below
        // it, so a full-scale wave takes 72 % of the height and leaves a margin for the wide glow
        // stroke.
        const juce::Point<float> pt (r.getX() + static_cast<float> (i) * r.getWidth() / static_cast<float> (n - 1), r.getCentreY() - v * 0.36f * r.getHeight());
        i == 0 ? wave.startNewSubPath (pt) : wave.lineTo (pt);
    }
    g.setColour (juce::Colour (0x3344dd66));
    g.strokePath (wave, juce::PathStrokeType (6.0f));
    g.setColour (juce::Colour (0xff44dd66));
    g.strokePath (wave, juce::PathStrokeType (2.0f));

    // The offset is a fraction of one cycle, and the view shows one whole table, so it is also a
    // fraction of the width: 0.25 puts the marker a quarter of the way along and reads 90 degrees.
    // The clamp keeps the marker inside the view.
    const float phase = static_cast<float> (std::clamp (synth->getPhaseOffset(), 0.0, 1.0));
    const float px = r.getX() + r.getWidth() * phase;
    g.setColour (juce::Colour (0xb2fbbf24));
    g.fillRect (px - 0.5f, r.getY() + 2.0f, 1.0f, r.getHeight() - 4.0f);
    juce::Path tri;
    tri.addTriangle (px - 4.0f, r.getY() + 2.0f, px + 4.0f, r.getY() + 2.0f, px, r.getY() + 8.0f);
    g.fillPath (tri);
    g.setFont (getSemiBoldFont (8.0f));
    g.drawText (juce::String (static_cast<int> (phase * 360.0f)) + juce::String::fromUTF8 ("\xc2\xb0"),
                juce::Rectangle<float> (px + 5.0f, r.getY() + 2.0f, 30.0f, 10.0f), juce::Justification::centredLeft, false);

    // The tuning icon: a small sine at the right end of the title row.
    juce::Path icon;
    const auto ic = layout.tuningIcon.reduced (4.0f);
    for (int i = 0; i < 12; ++i)
    {
        const float t = static_cast<float> (i) / 11.0f;
        const juce::Point<float> pt (ic.getX() + t * ic.getWidth(), ic.getCentreY() - std::sin (t * 2.0f * pi) * ic.getHeight() * 0.4f);
        i == 0 ? icon.startNewSubPath (pt) : icon.lineTo (pt);
    }
    g.setColour (juce::Colour (tuningPopoverOpen ? 0xff22c55eu : 0xff64748bu));
    g.strokePath (icon, juce::PathStrokeType (1.5f));

    if (tuningPopoverOpen)
        drawTuningPopover (g);
    for (int k = waveKnob; k <= randKnob; ++k)
        drawKnob (g, k);
}

void BuiltInSynthPanel::drawTuningPopover (juce::Graphics& g)
{
    const auto p = layout.popover;
    darkBox (g, p, 0xf00a1220, 0xff22c55e);
    g.setColour (juce::Colour (0xff94a3b8));
    g.setFont (getSemiBoldFont (8.5f));
    g.drawText ("TUNING", juce::Rectangle<float> (p.getX() + 6.0f, p.getY() + 4.0f, 40.0f, 16.0f), juce::Justification::centredLeft, false);
    const double a4 = synth->getTuningReference();
    darkBox (g, layout.tuningValueBox, 0xff0e1828, 0xff2a4060);
    g.setColour (green);
    g.setFont (getSemiBoldFont (10.0f));
    g.drawText (juce::String (a4, 1) + " Hz", layout.tuningValueBox, juce::Justification::centred, false);
    g.setColour (juce::Colour (0xff64748b));
    g.setFont (getRegularFont (9.0f));
    // C4 lies nine semitones below A4, a factor of 2 to the power -9/12: a reference of 440 Hz
    // gives 261.6 Hz.
    g.drawText ("C4=" + juce::String (a4 * std::pow (2.0, -0.75), 1) + "Hz",
                juce::Rectangle<float> (layout.tuningValueBox.getRight() + 4.0f, p.getY() + 4.0f, 64.0f, 16.0f), juce::Justification::centredLeft, false);
    const int selected = selectedTuningPreset (a4);
    for (size_t i = 0; i < tuningPresets.size(); ++i)
    {
        const bool on = selected == static_cast<int> (i);
        const auto b = layout.presets[i];
        g.setColour (juce::Colour (on ? 0x3322c55eu : 0xff1e293bu));
        g.fillRoundedRectangle (b, 2.0f);
        g.setColour (juce::Colour (on ? 0xff22c55eu : 0xff475569u));
        g.drawRoundedRectangle (b, 2.0f, 0.8f);
        g.setFont (getSemiBoldFont (8.0f));
        g.drawText (tuningPresets[i].label, b, juce::Justification::centred, false);
    }
}

void BuiltInSynthPanel::drawUnisonSection (juce::Graphics& g)
{
    const auto r = layout.spreadView;
    darkBox (g, r, 0xff101828, 0xff2a3a58);
    g.setColour (juce::Colour (0x20ffffff));
    g.fillRect (r.getCentreX() - 0.5f, r.getY() + 2.0f, 1.0f, r.getHeight() - 4.0f);
    const int n = synth->getUnisonVoices();
    const double detune = synth->getDetune();
    for (int j = 0; j < n; ++j)
    {
        // Spreads the voices evenly from -1 to 1: three voices give -1, 0 and 1. A single voice
        // sits in the middle, which also avoids dividing by zero.
        const double spread = n > 1 ? 2.0 * j / (n - 1) - 1.0 : 0.0;
        // At a detune of 100 the outer voices stand 40 % of the width from the middle. At 50 in a
        // view 200 px wide they stand 40 px away.
        const float x = r.getCentreX() + static_cast<float> (0.4 * r.getWidth() * (detune / 100.0) * spread);
        const float bright = 1.0f - 0.6f * static_cast<float> (std::abs (spread));
        // Voices fade towards the edges: the middle one gets an alpha of 0.9, the outermost 0.3 +
        // 0.6 * 0.4 = 0.54.
        g.setColour (juce::Colour (0xff60a5fa).withAlpha (0.3f + 0.6f * bright));
        g.fillRect (x - 0.5f, r.getY() + 10.0f, 1.0f, r.getHeight() - 20.0f);
        g.fillEllipse (x - 2.5f, r.getCentreY() - 2.5f, 5.0f, 5.0f);
    }
    g.setColour (juce::Colour (0xff64748b));
    g.setFont (getRegularFont (8.5f));
    const auto cents = juce::String (static_cast<int> (detune)) + "ct";
    g.drawText ("-" + cents, juce::Rectangle<float> (r.getX() + 4.0f, r.getBottom() - 13.0f, 50.0f, 11.0f), juce::Justification::centredLeft, false);
    g.drawText ("+" + cents, juce::Rectangle<float> (r.getRight() - 54.0f, r.getBottom() - 13.0f, 50.0f, 11.0f), juce::Justification::centredRight, false);
    drawKnob (g, voicesKnob);
    drawKnob (g, detuneKnob);
}

void BuiltInSynthPanel::drawEnvelopeSection (juce::Graphics& g)
{
    const auto r = layout.envelopeGraph;
    smallLabel (g, "AHDSR", { r.getX(), r.getY() - 13.0f, r.getWidth(), 11.0f }, 0xff8a7448);
    drawEnvelopeGraph (g, r);
    for (int k = attackKnob; k <= releaseKnob; ++k)
        drawKnob (g, k);
}

void BuiltInSynthPanel::drawEnvelopeGraph (juce::Graphics& g, juce::Rectangle<float> r)
{
    darkBox (g, r, 0xff1a1808, 0xff3a3018);
    const auto in = r.reduced (3.0f);
    const double sus = std::clamp (synth->getSustain(), 0.0, 1.0);
    const auto w = envelopeSegmentWidths (synth->getAttack(), synth->getHold(), synth->getDecay(), synth->getRelease(), in.getWidth());
    const float bottom = in.getBottom(), top = in.getY() + 2.0f;
    const float susY = bottom - static_cast<float> (sus) * (in.getHeight() - 4.0f);
    float x = in.getX();
    juce::Path curve;
    curve.startNewSubPath (x, bottom);
    // The level at the end of each segment, in the order attack, hold, decay, sustain, release.
    // Equal neighbours make the hold and the sustain flat. The order must match the widths in w.
    const float ys[] { top, top, susY, susY, bottom };
    for (size_t i = 0; i < 5; ++i)
        curve.lineTo (x += w[i], ys[i]);
    // Filled from a copy, so that closing the shape does not add a line along the bottom to the
    // stroked curve.
    juce::Path fill (curve);
    fill.closeSubPath();
    g.setColour (juce::Colour (0x1af59e0b));
    g.fillPath (fill);
    g.setColour (juce::Colour (0xccfbbf24));
    g.strokePath (curve, juce::PathStrokeType (1.8f));

    g.setColour (juce::Colour (0xff475569));
    g.setFont (getRegularFont (7.5f));
    float sx = in.getX();
    static const char* const letters[] { "A", "H", "D", "S", "R" };
    for (size_t i = 0; i < 5; ++i)
    {
        // A hold of 2 px or less has no room for its letter, so H is left out; sx still advances
        // by its width to keep the later letters under their segments.
        if (i != 1 || w[1] > 2.0f)
            g.drawText (letters[i], juce::Rectangle<float> (sx, r.getBottom() + 1.0f, w[i], 10.0f), juce::Justification::centred, false);
        sx += w[i];
    }

    const int v = displayedVoice();
    if (v < 0)
        return;
    const auto state = synth->getVoiceDisplayState (v);
    // Being active and having a moving envelope are separate tests, as in envelopeMoving(). At
    // Idle no dot is drawn and dotShown stays false, so the timer can settle to its slow rate.
    if (state.stage == EnvelopeStage::Idle)
        return;
    const float dotX = in.getX() + envelopeDotX (w, static_cast<int> (state.stage), state.level, sus);
    const float dotY = bottom - std::clamp (state.level, 0.0f, 1.0f) * (in.getHeight() - 4.0f);
    g.setColour (juce::Colour (0xfffbbf24));
    g.fillEllipse (dotX - 3.0f, dotY - 3.0f, 6.0f, 6.0f);
    dotShown = true;
    // Painted for another reason while it rested, the dot moves on from here at full rate.
    if (getTimerInterval() != timerIntervalMs)
        startTimer (timerIntervalMs);
}

void BuiltInSynthPanel::drawFilterSection (juce::Graphics& g)
{
    const bool on = synth->isFilterEnabled();
    const auto t = layout.filterToggle;
    g.setColour (juce::Colour (on ? 0xff22c55eu : 0xff2d3a4fu));
    g.fillEllipse (t);
    g.setColour (juce::Colour (0xff475569));
    g.drawEllipse (t, 1.0f);
    if (on)
    {
        juce::Path tick;
        // These offsets are fixed pixels from the toggle's corner and do not scale with it, so a
        // toggle of another size needs a new tick.
        tick.startNewSubPath (t.getX() + 3.0f, t.getY() + 6.8f);
        tick.lineTo (t.getX() + 5.6f, t.getY() + 9.4f);
        tick.lineTo (t.getX() + 10.0f, t.getY() + 3.6f);
        g.setColour (juce::Colours::white);
        g.strokePath (tick, juce::PathStrokeType (1.5f));
    }
    const auto r = layout.responseGraph;
    smallLabel (g, "RESPONSE", { r.getX(), r.getY() - 13.0f, r.getWidth(), 11.0f }, 0xff4a78a0);
    drawFilterResponse (g, r);

    const auto s = layout.responseSelector;
    darkBox (g, s, 0xff0e1828, 0xff2a4060);
    static const char* const names[] { "LP 12", "LP 24", "HP 12", "BP 12", "Notch" };
    const int type = synth->getFilterType();
    g.setColour (juce::Colour (0xffe2e8f0));
    g.setFont (getSemiBoldFont (10.0f));
    // The names are in the order of the engine's type numbers, and their count matches the modulo
    // 5 in press(). A type outside 0 to 4 shows "?" instead of reading past the array.
    g.drawText (type >= 0 && type < 5 ? names[type] : "?", s, juce::Justification::centred, false);
    // The arrows are paths: the interface face has no glyphs for them.
    juce::Path arrows;
    const float cy = s.getCentreY();
    arrows.addTriangle (s.getX() + 5.0f, cy, s.getX() + 10.0f, cy - 4.0f, s.getX() + 10.0f, cy + 4.0f);
    arrows.addTriangle (s.getRight() - 5.0f, cy, s.getRight() - 10.0f, cy - 4.0f, s.getRight() - 10.0f, cy + 4.0f);
    g.setColour (juce::Colour (0xff64748b));
    g.fillPath (arrows);

    drawKnob (g, cutoffKnob);
    drawKnob (g, resonanceKnob);
    drawKnob (g, driveKnob);
}

void BuiltInSynthPanel::drawFilterResponse (juce::Graphics& g, juce::Rectangle<float> r)
{
    darkBox (g, r, 0xff0a1420, 0xff1a3050);
    const auto in = r.reduced (3.0f);
    const bool on = synth->isFilterEnabled();
    const int w = static_cast<int> (in.getWidth());
    // One height per whole pixel column, measured upwards from the middle of the graph. A
    // fractional last column is left out.
    const auto ys = filterResponseCurve (synth->getFilterType(), synth->getFilterCutoff(), synth->getFilterResonance(), w, in.getHeight());
    const float mid = r.getCentreY();
    juce::Path curve;
    for (int i = 0; i < w; ++i)
    {
        // Heights beyond the box run along its edge, so a tall resonance peak is drawn flat
        // instead of spilling over the card.
        const juce::Point<float> pt (in.getX() + static_cast<float> (i), std::clamp (mid - ys[static_cast<size_t> (i)], in.getY(), in.getBottom()));
        i == 0 ? curve.startNewSubPath (pt) : curve.lineTo (pt);
    }
    // A graph too narrow for one column has no points, and its fill would start from an empty
    // path. Otherwise the copy is closed through the two bottom corners, which shades the area
    // under the curve while the stroke follows the curve alone.
    if (w > 0)
    {
        juce::Path fill (curve);
        fill.lineTo (in.getX() + static_cast<float> (w - 1), in.getBottom());
        fill.lineTo (in.getX(), in.getBottom());
        fill.closeSubPath();
        const juce::Colour c (0xff22c55e);
        // A switched-off filter keeps its curve, only fainter, so its settings can still be seen
        // and edited. The cutoff line below has the same strength in both states.
        g.setColour (c.withAlpha (on ? 0.1f : 0.04f));
        g.fillPath (fill);
        g.setColour (c.withAlpha (on ? 0.7f : 0.25f));
        g.strokePath (curve, juce::PathStrokeType (1.5f));
    }
    const float cx = in.getX() + cutoffPosition (synth->getFilterCutoff(), in.getWidth());
    g.setColour (juce::Colour (0x4c22c55e));
    g.fillRect (cx - 0.5f, in.getY(), 1.0f, in.getHeight());
}
