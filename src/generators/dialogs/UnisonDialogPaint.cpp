/*
 * Draws the unison dialog: the shared frame with its title and hint line, two separators, the
 * two-part unit switch and a box that shows each voice as a dot placed by its detune. paint() runs
 * first and calls the two helpers once the frame is down, so they draw on top of it. Nothing here
 * changes the dialog; the helpers read the rectangles, the unit flag and the current detune and
 * voice count at each repaint. Detune is handled in semitones throughout, and the unit flag only
 * alters the lit half and the text of the values.
 */
#include "generators/algorithms/Unison.h"
#include "generators/dialogs/UnisonDialog.h"

#include "generators/widgets/FittedText.h"

#include <algorithm>
#include <cmath>
#include <numeric>

void UnisonDialog::paintUnitToggle (juce::Graphics& g)
{
    const char* labels[] = { "Semitones", "Cents" };
    for (int i = 0; i < 2; ++i)
    {
        const auto b = unitToggleBounds[static_cast<size_t> (i)].toFloat();
        // Half 0 is lit while centsMode is false, half 1 while it is true, so exactly one is lit.
        const bool selected = (i == 1) == centsMode;
        juce::Path p;
        const float r = std::min (2.5f, b.getHeight() / 2);
        // Only the outer corners are rounded, left ones on half 0 and right ones on half 1, so the
        // halves read as one switch.
        p.addRoundedRectangle (b.getX(), b.getY(), b.getWidth(), b.getHeight(), r, r, i == 0, i == 1, i == 0, i == 1);
        const juce::Colour accent (look.accent);
        if (selected)
        {
            g.setGradientFill (juce::ColourGradient (vt::glow::darken (accent, 0.1f), 0, b.getY(), vt::glow::darken (accent, 0.4f), 0,
                                                     b.getBottom(), false));
            g.fillPath (p);
            g.setColour (juce::Colour (0x2effffffu));
            // The highlight stops 2.5 px short of the rounded side, so its square end does not
            // stick out past the corner.
            g.fillRect (b.getX() + (i == 0 ? 2.5f : 0.0f), b.getY(), b.getWidth() - 2.5f, 1.5f);
            g.setColour (vt::glow::darken (accent, 0.5f));
        }
        else
        {
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xe0080c14u), 0, b.getY(), juce::Colour (0xf0040810u), 0,
                                                     b.getBottom(), false));
            g.fillPath (p);
            g.setColour (juce::Colour (0xff475569u));
        }
        g.strokePath (p, juce::PathStrokeType (0.8f));
        // The divider lies inside the left half's last pixel column, so it needs drawing only
        // once.
        if (i == 0)
        {
            g.setColour (juce::Colour (0x66000000u));
            g.fillRect (b.getRight() - 1, b.getY() + 2, 1.0f, b.getHeight() - 4);
        }
        g.setFont (look.semiBold (10));
        g.setColour (juce::Colour (0x4c000000u));
        vt::widgets::drawFittedText (g, labels[i], b.translated (0, 1), juce::Justification::centred);
        g.setColour (juce::Colour (selected ? 0xffffffffu : 0xff94a3b8u));
        vt::widgets::drawFittedText (g, labels[i], b, juce::Justification::centred);
    }
}

void UnisonDialog::paintVoiceBox (juce::Graphics& g)
{
    const auto box = voiceBox.toFloat();
    g.setColour (juce::Colour (0xff141422u));
    g.fillRoundedRectangle (box, 3);
    g.setColour (juce::Colour (0xff252535u));
    g.drawRoundedRectangle (box, 3, 0.8f);
    const float w = static_cast<float> (getWidth() - 24);
    g.setColour (juce::Colour (0x33ffffffu));
    // Truncating puts the centre line on a whole pixel, which keeps it one sharp column at odd
    // widths.
    g.fillRect (std::trunc (12 + w / 2), box.getY() + 4, 1.0f, box.getHeight() - 8);

    const double d = detuneSemitones();
    // The scale never drops below one semitone, which avoids dividing by zero at no detune and
    // lets small detunes look narrow. With d = 2 it is 2.4, so an offset of 2 lies 0.4 * w * 2 /
    // 2.4, a third of w, from the centre.
    const double spread = std::max (1.0, 1.2 * d);
    const auto offsets = unisonDetuneOffsets (voiceCount(), d);
    const auto valueFont = look.semiBold (9);
    // A negative number brings its own minus, so only the plus is added: 0.12 reads "+12c" in
    // cents and "+0.12st" in semitones.
    const auto valueText = [this] (double o) {
        const auto sign = o >= 0 ? juce::String ("+") : juce::String();
        return centsMode ? sign + juce::String (static_cast<int> (std::round (o * 100))) + "c" : sign + juce::String (o, 2) + "st";
    };
    const int valueWidth = look.k (48), valueHeight = look.k (12), valueGap = look.k (7);
    const auto xOf = [&] (double o) { return 12 + w / 2 + 0.4f * w * static_cast<float> (o / spread); };
    // Values that would run into their neighbours' are written above their dots, every other one.
    std::vector<size_t> byPlace (offsets.size());
    std::iota (byPlace.begin(), byPlace.end(), size_t { 0 });
    // Sorts indices rather than offsets, so neighbours on screen can be compared while the marks
    // stay tied to each voice's own index.
    std::sort (byPlace.begin(), byPlace.end(), [&] (size_t a, size_t b) { return offsets[a] < offsets[b]; });
    const auto shownWidth = [&] (double o) { return std::min (valueFont.getStringWidthFloat (valueText (o)), static_cast<float> (valueWidth)); };
    bool crowded = false;
    for (size_t i = 1; i < byPlace.size(); ++i)
    {
        const double a = offsets[byPlace[i - 1]], b = offsets[byPlace[i]];
        // Texts are centred on their dots, so two of them need half of each width plus 2 px
        // between centres: widths of 30 and 34 need 34 px.
        crowded = crowded || xOf (b) - xOf (a) < (shownWidth (a) + shownWidth (b)) / 2 + 2;
    }
    std::vector<bool> above (offsets.size(), false);
    // One tight pair is enough to stagger the whole row; the 2nd, 4th and so on from the left move
    // up.
    for (size_t i = 1; crowded && i < byPlace.size(); i += 2)
        above[byPlace[i]] = true;

    for (size_t v = 0; v < offsets.size(); ++v)
    {
        const double o = offsets[v];
        const float cx = xOf (o);
        const float cy = box.getCentreY();
        const auto colour = juce::Colour (look.accent).interpolatedWith (juce::Colour (0xfff59e0bu), static_cast<float> (std::abs (o / spread)));
        g.setColour (juce::Colour (0x4c000000u));
        g.fillEllipse (cx - 4.5f, cy - 4, 10, 10);
        g.setColour (colour);
        g.fillEllipse (cx - 5, cy - 5, 10, 10);
        // The rim is the dot's own colour at 5/7 brightness, so a channel of 210 becomes 150.
        g.setColour (juce::Colour::fromRGBA (static_cast<juce::uint8> (colour.getRed() * 5 / 7), static_cast<juce::uint8> (colour.getGreen() * 5 / 7),
                                             static_cast<juce::uint8> (colour.getBlue() * 5 / 7), colour.getAlpha()));
        g.drawEllipse (cx - 5, cy - 5, 10, 10, 0.8f);
        const int y = above[v] ? static_cast<int> (cy) - valueGap - valueHeight : static_cast<int> (cy + static_cast<float> (valueGap));
        g.setFont (valueFont);
        g.setColour (juce::Colour (0xccffffffu));
        vt::widgets::drawFittedText (g, valueText (o), juce::Rectangle<int> (static_cast<int> (cx - static_cast<float> (valueWidth) / 2), y, valueWidth, valueHeight),
                                     juce::Justification::centred);
    }
}

void UnisonDialog::paint (juce::Graphics& g)
{
    DialogFrameSpec spec;
    spec.title = "Detuned Unison";
    spec.titleFont = 13.0f;
    spec.titleBox = { 12, 8, 0, 20 };
    spec.keyAction = vt::actions::unison;
    spec.applyHint = true;
    spec.hintFont = 10.0f;
    spec.keyHintGap = 10;
    spec.keyHintBox = { 0, 16, 0, 12 };
    spec.bodyTop = 0xff0e1220;
    spec.bodyBottom = 0xff060a12;
    spec.topHighlight = false;
    spec.hintLine = vt::frame::canvasHint;
    spec.hintLineBox = { 12, 30, getWidth() - 24, 14 };
    spec.hintLineFont = 10.0f;
    // Has to follow the header boxes and precede paintFrame, as it adjusts the values already
    // stored in the spec.
    spec.scaleHeaderRows (look.uiScale);
    vt::frame::paintFrame (g, getWidth(), getHeight(), spec, look);
    g.setColour (juce::Colour (0x0fffffffu));
    // A separator position of 0 or less means there is no line to draw.
    for (int sep : { separator1, separator2 })
        if (sep > 0 && getWidth() > 24)
            g.fillRect (12, sep, getWidth() - 24, 1);
    paintUnitToggle (g);
    paintVoiceBox (g);
}
