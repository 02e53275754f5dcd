/*
 * Paints the panel in its own unscrolled coordinates and leaves it to the fit to move the result
 * into the grid. paintScanPanel runs first: it checks that the scan has an image, takes the shared
 * layout, hands the part painter to paintFitted and then records the covered rectangle, which the
 * press code tests. The helpers draw one control each from the values passed in and keep no state.
 * Positions come partly from the layout and partly from pixel offsets written here, so the two
 * have to be changed together.
 */
#include "pianoroll/PianoRollEditor.h"

#include "analysis/AudioScan.h"
#include "services/Fonts.h"
#include "pianoroll/panels/ScanOverlayPanel.h"
#include "pianoroll/view/ChromeDrawing.h"

#include <algorithm>
#include <cmath>

// The floating scan panel over the grid: the spectrogram's look, the analysis settings, the
// reference audio and the trace settings. Drawn in the audio-scan layer after the cards.

namespace
{
using Rect = juce::Rectangle<float>;
constexpr float contentWidth = 182.0f;

// The cast picks the overload of withAlpha that takes a byte, 0 to 255; the other overload takes a
// float from 0 to 1.
juce::Colour withAlphaByte (juce::Colour c, int alpha) { return c.withAlpha (static_cast<juce::uint8> (alpha)); }

// One slider: the label and text share a 14 px row at y, and a 4 px track begins 16 px below y.
// With value 0.5 the fill is 91 px of the 182 px track and the knob is centred at its end. An
// empty text asks for the percentage; Threshold passes its own text in dB.
void paintScanSlider (juce::Graphics& g, float x0, float y, const juce::String& label, float value, juce::Colour c, juce::String text)
{
    if (text.isEmpty())
        text = vt::roll::scanPercentText (value);
    // From here on the value is finite and within 0..1, so neither the fill nor the knob's centre
    // can leave the track.
    value = vt::roll::scanUnitValue (value);
    const Rect row (x0, y, contentWidth, 14.0f);
    g.setFont (getSemiBoldFont (10.0f));
    g.setColour (juce::Colour (0xff94a3b8));
    g.drawText (label, row, juce::Justification::centredLeft, false);
    g.setColour (juce::Colour (0xffcbd5e1));
    g.drawText (text, row, juce::Justification::centredRight, false);
    g.setColour (juce::Colour (0x22ffffff));
    g.fillRoundedRectangle (x0, y + 16.0f, contentWidth, 4.0f, 2.0f);
    g.setColour (withAlphaByte (c, 0xcc));
    // At least 2 px wide, so a value of 0 still shows a trace of colour under the knob.
    g.fillRoundedRectangle (x0, y + 16.0f, std::max (2.0f, value * contentWidth), 4.0f, 2.0f);
    // The knob's centre lies on the middle of the track: 16 px down plus half of its 4 px height.
    const float cx = x0 + value * contentWidth, cy = y + 18.0f;
    // The faint 12 px halo is drawn before the 8 px white knob, which would otherwise be tinted by
    // it.
    g.setColour (withAlphaByte (c, 0x26));
    g.fillEllipse (cx - 6.0f, cy - 6.0f, 12.0f, 12.0f);
    g.setColour (juce::Colours::white);
    g.fillEllipse (cx - 4.0f, cy - 4.0f, 8.0f, 8.0f);
}

void rowLabel (juce::Graphics& g, float x0, float y, const juce::String& label)
{
    g.setFont (getSemiBoldFont (10.0f));
    g.setColour (juce::Colour (0xff94a3b8));
    g.drawText (label, Rect (x0, y, contentWidth, 16.0f), juce::Justification::centredLeft, false);
}

void valueBox (juce::Graphics& g, Rect box, const juce::String& text)
{
    g.setColour (juce::Colour (0x18ffffff));
    g.fillRoundedRectangle (box, 4.0f);
    g.setFont (getSemiBoldFont (10.0f));
    g.setColour (juce::Colour (0xffe2e8f0));
    g.drawText (text, box, juce::Justification::centred, false);
}

void stepButton (juce::Graphics& g, Rect r, const juce::String& sign)
{
    g.setColour (juce::Colour (0x20ffffff));
    g.fillRoundedRectangle (r, 4.0f);
    g.setFont (getSemiBoldFont (11.0f));
    g.setColour (juce::Colour (0xffcbd5e1));
    g.drawText (sign, r, juce::Justification::centred, false);
}

// A switch whose 11 px knob starts 1.5 px from the left when off and 15.5 px when on. The margins
// at both ends are equal only for a rectangle 28 px wide, since 15.5 + 11 + 1.5 = 28, so a change
// of the layout's switch size needs new numbers here.
void paintScanToggle (juce::Graphics& g, Rect r, bool on, juce::Colour c)
{
    g.setColour (on ? withAlphaByte (c, 0x59) : juce::Colour (0x22ffffff));
    g.fillRoundedRectangle (r, 7.0f);
    if (on)
    {
        g.setColour (withAlphaByte (c, 0x1f));
        g.drawRoundedRectangle (r, 7.0f, 1.0f);
    }
    g.setColour (on ? c : juce::Colour (0xff64748b));
    g.fillEllipse (r.getX() + (on ? 15.5f : 1.5f), r.getY() + 1.5f, 11.0f, 11.0f);
}

void paintScanDivider (juce::Graphics& g, float x0, float y)
{
    g.setColour (juce::Colour (0x18ffffff));
    g.fillRect (Rect (x0, y, contentWidth, 1.0f));
}

/** A label with a read-only value box. */
void paintScanValueRow (juce::Graphics& g, float x0, float y, const juce::String& label, Rect box, const juce::String& text)
{
    rowLabel (g, x0, y, label);
    valueBox (g, box, text);
}

/** A label with "-", the value and "+". */
void paintScanStepper (juce::Graphics& g, float x0, float y, const juce::String& label, Rect minus, Rect value, Rect plus,
                       const juce::String& text)
{
    rowLabel (g, x0, y, label);
    stepButton (g, minus, "-");
    valueBox (g, value, text);
    stepButton (g, plus, "+");
}
} // namespace

namespace vt::roll
{
// Measures the same string in the same 9 pt semi-bold font as the button is painted with; the
// layout sizes the button from it. Change the text or font in both places, or the button no longer
// suits its text. The trailing mark goes through fromUTF8 because a plain char literal is read as
// ASCII.
float scanFftTextWidth (const juce::String& label)
{
    return getSemiBoldFont (9.0f).getStringWidthFloat ("FFT " + label + juce::String::fromUTF8 (" \xe2\x96\xbc"));
}
} // namespace vt::roll

namespace
{
/** The panel's parts at their natural places. */
void paintScanPanelParts (juce::Graphics& g, const PianoRollEditor& roll, const vt::roll::ScanPanelLayout& l)
{
    using namespace vt::roll;
    // Dereferenced without a test: paintScanPanel has returned already when there is no scan.
    auto& scan = *roll.audioScan;
    const auto fftText = "FFT " + scan.getFftSizeLabel() + juce::String::fromUTF8 (" \xe2\x96\xbc");
    const auto& p = l.panel;
    // Made opaque because the switch's knob and the Audio label use the colour as it is; the other
    // uses set their own alpha.
    const auto accent = chrome::accent().withAlpha (1.0f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xf20e1220), 0.0f, p.getY(), juce::Colour (0xf2060a12), 0.0f, p.getBottom(), false));
    g.fillRoundedRectangle (p, 6.0f);
    g.setColour (juce::Colour (0xff334155));
    // The half-pixel inset and the size reduced by 1 keep the 1 px outline inside the 210 px wide
    // panel instead of straddling its edge.
    g.drawRoundedRectangle (p.getX() + 0.5f, p.getY() + 0.5f, 209.0f, p.getHeight() - 1.0f, 6.0f, 1.0f);
    {
        juce::Path top;
        // Only the two top corners are rounded, so the header strip follows the panel's outline
        // above and ends straight below.
        top.addRoundedRectangle (p.getX(), p.getY(), 210.0f, 28.0f, 6.0f, 6.0f, true, true, false, false);
        g.setColour (juce::Colour (0x18ffffff));
        g.fillPath (top);
    }
    g.setColour (juce::Colours::white);
    g.setFont (getSemiBoldFont (14.0f));
    g.drawText ("Scan", Rect (p.getX() + 14.0f, p.getY() + 4.0f, 182.0f, 28.0f), juce::Justification::centredLeft, false);
    if (roll.scanPanelLocked)
    {
        const Rect badge (p.getX() + 56.0f, p.getY() + 7.0f, 46.0f, 14.0f);
        g.setColour (juce::Colour (0x40f59e0b));
        g.fillRoundedRectangle (badge, 7.0f);
        g.setColour (juce::Colour (0xfff59e0b));
        g.setFont (getSemiBoldFont (8.0f));
        g.drawText ("LOCKED", badge, juce::Justification::centred, false);
    }
    // The drag handle: five 2 px dots, 6 px apart, around the panel's middle at 105 px. The first
    // starts at 105 - 12 - 1 = 92 px and the last at 116 px.
    g.setColour (juce::Colour (0x28ffffff));
    for (int i = -2; i <= 2; ++i)
        g.fillEllipse (p.getX() + 105.0f + 6.0f * static_cast<float> (i) - 1.0f, p.getY() + 13.0f, 2.0f, 2.0f);

    // A collapsed panel stops at the header. The press code skips the same controls in that state,
    // so nothing unseen reacts.
    if (! roll.scanPanelCollapsed)
    {
        g.setColour (accent.withAlpha (0.12f));
        g.fillRoundedRectangle (l.fftButton, 8.0f);
        g.setColour (accent.withAlpha (0.3f));
        g.drawRoundedRectangle (l.fftButton, 8.0f, 0.6f);
        g.setFont (getSemiBoldFont (9.0f));
        g.setColour (accent.brighter (0.3f));
        g.drawText (fftText, l.fftButton, juce::Justification::centred, false);

        const float x0 = l.contentX, v = l.v;
        // The range -90..0 dB is shown as 0..1, the reverse of what setLook does with a press: -45
        // dB puts the knob at 0.5. The text drops the decimals towards zero, so -45.7 reads "-45
        // dB".
        const float threshold = scan.getThresholdDb();
        paintScanSlider (g, x0, l.sliderTops[0], "Threshold", (threshold + 90.0f) / 90.0f, juce::Colour (0xff38bdf8),
                   juce::String (static_cast<int> (threshold)) + " dB");
        paintScanSlider (g, x0, l.sliderTops[1], "Opacity", scan.getOverlayOpacity(), juce::Colour (0xff22c55e), {});
        // Brightness runs from 0 to 4, so a quarter of it fills the track: a brightness of 1 reads
        // 25%. setLook multiplies by 4 on the way back.
        paintScanSlider (g, x0, l.sliderTops[2], "Brightness", scan.getBrightness() * 0.25f, juce::Colour (0xfff59e0b), {});
        paintScanDivider (g, x0, l.dividers[0]);
        // The labels' heights are counted from v here while the value boxes come from the layout,
        // so a row moved in one place has to be moved in the other.
        paintScanValueRow (g, x0, v + 8.0f, "BPM", l.bpmBox, scanBpmText (scan.getAudioBpm()));
        paintScanValueRow (g, x0, v + 28.0f, "Offset", l.offsetBox, scanOffsetText (scan.getAudioOffsetBeats()));
        paintScanStepper (g, x0, v + 50.0f, "Octave", l.octaveMinus, l.octaveValue, l.octavePlus,
                          scanOctaveText (scan.getOctaveShift()));
        // Shown as whole hertz, in keeping with the buttons, which step by 1 Hz.
        paintScanStepper (g, x0, v + 72.0f, "Tune", l.tuneMinus, l.tuneValue, l.tunePlus,
                          juce::String (juce::roundToInt (scan.getReferenceHz())) + " Hz");
        paintScanDivider (g, x0, l.dividers[1]);

        const bool audioOn = scan.isReferencePlaybackOn();
        paintScanToggle (g, l.audioSwitch, audioOn, accent);
        g.setFont (getSemiBoldFont (10.0f));
        g.setColour (audioOn ? accent : juce::Colour (0xff94a3b8));
        g.drawText ("Audio", l.audioLabel, juce::Justification::centredLeft, false);
        // The volume track exists only while the reference audio plays; pressControl tests the
        // same switch before it takes a press there.
        if (audioOn)
        {
            // Limited for drawing only; the gain held by the scan is left as it is.
            const float gain = std::clamp (scan.getReferenceGain(), 0.0f, 1.0f);
            const auto& t = l.volumeTrack;
            g.setColour (juce::Colour (0x22ffffff));
            g.fillRoundedRectangle (t, 2.0f);
            g.setColour (accent.withAlpha (0.8f));
            g.fillRoundedRectangle (t.withWidth (std::max (2.0f, t.getWidth() * gain)), 2.0f);
            g.setColour (juce::Colours::white);
            // The knob's height is fixed at v + 111 and not taken from the track's rectangle, so
            // it has to follow when the track moves.
            g.fillEllipse (t.getX() + t.getWidth() * gain - 4.0f, v + 111.0f - 4.0f, 8.0f, 8.0f);
        }
        const juce::Colour cyan (0xff22d3ee);
        paintScanToggle (g, l.traceSwitch, roll.scanTraceOn, cyan);
        // The font set for the Audio label still applies here, as neither the volume track nor the
        // switch changes it.
        g.setColour (roll.scanTraceOn ? cyan : juce::Colour (0xff94a3b8));
        g.drawText ("Trace", l.traceLabel, juce::Justification::centredLeft, false);
        paintScanDivider (g, x0, l.dividers[2]);
        paintScanSlider (g, x0, l.sliderTops[3], "Smoothing", roll.scanSmoothing, juce::Colour (0xff8b5cf6), {});
        paintScanSlider (g, x0, l.sliderTops[4], "Quantize", roll.scanQuantize, juce::Colour (0xfff97316), {});

        // Turning the whole spectrogram into notes; while that runs the same button stops it.
        const bool converting = roll.noteScanWorker != nullptr && roll.noteScanWorker->isBusy();
        // A stronger fill marks the button while the worker is busy. The label is chosen from the
        // same flag, read once, so both agree within one paint.
        g.setColour (cyan.withAlpha (converting ? 0.22f : 0.12f));
        g.fillRoundedRectangle (l.convertButton, 6.0f);
        g.setColour (cyan.withAlpha (0.35f));
        g.drawRoundedRectangle (l.convertButton, 6.0f, 0.6f);
        g.setFont (getSemiBoldFont (10.0f));
        g.setColour (cyan.brighter (0.3f));
        g.drawText (converting ? "Stop Converting" : "Convert to Notes", l.convertButton, juce::Justification::centred, false);

        g.setColour (juce::Colour (0x18ff6666));
        g.fillRoundedRectangle (l.clearButton, 6.0f);
        g.setColour (juce::Colour (0x44ff6666));
        g.drawRoundedRectangle (l.clearButton, 6.0f, 0.6f);
        g.setFont (getSemiBoldFont (10.0f));
        g.setColour (juce::Colour (0xffff9999));
        g.drawText ("Clear Scan", l.clearButton, juce::Justification::centred, false);
    }
}
} // namespace

void PianoRollEditor::paintScanPanel (juce::Graphics& g)
{
    // Emptied before the test below: without an image the panel is not drawn, and the press code
    // must not find the rectangle of an earlier paint.
    scanPanelBounds = {};
    if (audioScan == nullptr || ! audioScan->hasImage())
        return;
    // Drawn at its natural place; the fit shows it scrolled, Convert and Clear at the bottom,
    // where it is taller than the grid.
    const auto l = vt::roll::scanPanelLayout (*this);
    // The lambda draws in natural coordinates and may hold l by reference because l outlives this
    // call.
    vt::roll::paintFitted (g, l.fit, [this, &l] (juce::Graphics& natural) { paintScanPanelParts (natural, *this, l); });
    // The rectangle as shown, not the natural one, since presses arrive in the roll's coordinates.
    scanPanelBounds = l.shown;
}

