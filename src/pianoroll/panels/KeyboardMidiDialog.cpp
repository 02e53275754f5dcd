#include "pianoroll/panels/KeyboardMidiDialog.h"

#include "services/Fonts.h"
#include "services/GlobalSettings.h"
#include "services/SkinManager.h"

#include <algorithm>

namespace
{
constexpr float margin = 12.0f;

juce::Colour brightened (juce::Colour c, float by)
{
    const auto channel = [by] (juce::uint8 v) { return (juce::uint8) (255 - (255 - v) / (1.0f + by)); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()));
}

const char* layoutNames[] { "QWERTY", "AZERTY", "QWERTZ" };
} // namespace

KeyboardMidiDialog::KeyboardMidiDialog()
{
    setOpaque (false);
    // The Keyboard MIDI switch (at y 331) and the margin under it.
    vt::frame::setFinishingRowTop (*this, 323);
}

KeyboardMidiDialog::~KeyboardMidiDialog() = default;

int KeyboardMidiDialog::currentLayout()
{
    const int layout = GlobalSettings::getInstance().keyboardLayout.load();
    return layout >= 0 && layout <= 2 ? layout : 0;
}

void KeyboardMidiDialog::paint (juce::Graphics& g)
{
    const float W = (float) getWidth();
    const auto accent = juce::Colour (SkinManager::getInstance().getAccentColour());
    const int layout = currentLayout();

    litKeys.clear();
    if (enabledFlag != nullptr && *enabledFlag && heldKeys != nullptr)
        for (const auto& [key, note] : *heldKeys)
            litKeys.push_back (key);

    const auto bounds = getLocalBounds().toFloat();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xf20e1220), 0.0f, 0.0f, juce::Colour (0xf2060a12), 0.0f, bounds.getBottom(), false));
    g.fillRoundedRectangle (bounds, 6.0f);
    g.setColour (juce::Colour (0xff2a2a3e));
    g.drawRoundedRectangle (bounds.reduced (0.5f), 6.0f, 1.2f);
    g.setColour (juce::Colour (0x12ffffff));
    g.fillRect (6.0f, 0.0f, W - 12.0f, 1.0f);
    g.setColour (juce::Colour (0x28ffffff));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            g.fillEllipse (W / 2.0f - 10.0f + 8.0f * (float) i, 6.0f + 5.0f * (float) j, 2.5f, 2.5f);

    g.setColour (juce::Colours::white);
    g.setFont (getSemiBoldFont (16.0f));
    g.drawText ("Computer Keyboard", juce::Rectangle<float> (margin, 18.0f, 200.0f, 22.0f), juce::Justification::centredLeft);

    closeBounds = { W - 32.0f, 18.0f, 20.0f, 20.0f };
    g.setColour (juce::Colour (0xff94a3b8));
    g.drawLine (W - 26.0f, 24.0f, W - 18.0f, 32.0f, 1.5f);
    g.drawLine (W - 18.0f, 24.0f, W - 26.0f, 32.0f, 1.5f);

    paintLayoutButtons (g, layout, accent);

    const auto rows = vt::keys::keyRows (layout);
    g.setColour (accent.withAlpha (178 / 255.0f));
    g.setFont (getSemiBoldFont (9.5f));
    g.drawText (layout == 1 ? "UPPER  (1-0 / A-P)" : "UPPER  (1-0 / Q-P)", juce::Rectangle<float> (margin, 78.0f, W - 24.0f, 14.0f),
                juce::Justification::centredLeft);
    drawKeyRow (g, rows[0], 94.0f, 32.0f);
    drawKeyRow (g, rows[1], 129.0f, 42.0f);

    g.setColour (accent.withAlpha (38 / 255.0f));
    g.fillRect (margin, 179.0f, W - 24.0f, 1.0f);
    g.setColour (accent.withAlpha (20 / 255.0f));
    g.fillRect (margin, 181.0f, W - 24.0f, 1.0f);

    const char* lowerCaption = layout == 1 ? "LOWER  (S-M / W-!)" : layout == 2 ? "LOWER  (S-; / Y-/)" : "LOWER  (S-; / Z-/)";
    g.setColour (accent.withAlpha (178 / 255.0f));
    g.setFont (getSemiBoldFont (9.5f));
    g.drawText (lowerCaption, juce::Rectangle<float> (margin, 186.0f, W - 24.0f, 14.0f), juce::Justification::centredLeft);
    drawKeyRow (g, rows[2], 202.0f, 32.0f);
    drawKeyRow (g, rows[3], 237.0f, 42.0f);

    g.setColour (accent.withAlpha (31 / 255.0f));
    g.fillRect (margin, 286.0f, W - 24.0f, 1.0f);

    paintOctaveRow (g);
    paintToggle (g, accent);
}

void KeyboardMidiDialog::paintLayoutButtons (juce::Graphics& g, int layout, juce::Colour accent)
{
    const float W = (float) getWidth();
    std::array<float, 3> widths {};
    float total = 8.0f;
    for (int i = 0; i < 3; ++i)
    {
        widths[(size_t) i] = getSemiBoldFont (10.0f).getStringWidthFloat (layoutNames[i]) + 18.0f;
        total += widths[(size_t) i];
    }
    float x = W / 2.0f - total / 2.0f;
    for (int i = 0; i < 3; ++i)
    {
        const juce::Rectangle<float> r (x, 46.0f, widths[(size_t) i], 22.0f);
        layoutButtons[(size_t) i] = r;
        x += widths[(size_t) i] + 4.0f;
        const bool current = i == layout;
        g.setColour (current ? accent.withAlpha (0.22f) : juce::Colour (0xff0f0f14));
        g.fillRoundedRectangle (r, 4.0f);
        g.setColour (current ? accent : juce::Colour (0xff252530));
        g.drawRoundedRectangle (r, 4.0f, current ? 1.2f : 0.6f);
        g.setColour (current ? brightened (accent, 0.3f) : juce::Colour (0xff94a3b8));
        g.setFont (current ? getSemiBoldFont (10.0f) : getRegularFont (10.0f));
        g.drawText (layoutNames[i], r, juce::Justification::centred);
    }
}

void KeyboardMidiDialog::paintOctaveRow (juce::Graphics& g)
{
    const int oct = octave != nullptr ? *octave : 3;
    g.setColour (juce::Colours::white.withAlpha (230 / 255.0f));
    g.setFont (getRegularFont (13.0f));
    g.drawText ("Octave: C" + juce::String (oct), juce::Rectangle<float> (margin, 293.0f, 100.0f, 24.0f), juce::Justification::centredLeft);
    octaveDownBounds = { 112.0f, 293.0f, 34.0f, 24.0f };
    octaveUpBounds = { 152.0f, 293.0f, 34.0f, 24.0f };
    for (const auto& [r, text] : { std::pair { octaveDownBounds, juce::String::fromUTF8 ("\xe2\x88\x92") }, std::pair { octaveUpBounds, juce::String ("+") } })
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1e2235), 0.0f, r.getY(), juce::Colour (0xff141828), 0.0f, r.getBottom(), false));
        g.fillRoundedRectangle (r, 5.0f);
        g.setColour (juce::Colour (0xff3a3a5a));
        g.drawRoundedRectangle (r, 5.0f, 0.7f);
        g.setColour (juce::Colours::white);
        g.setFont (getSemiBoldFont (14.0f));
        g.drawText (text, r, juce::Justification::centred);
    }
    g.setColour (juce::Colour (0xff64748b));
    g.setFont (getRegularFont (10.5f));
    g.drawText (juce::String::fromUTF8 ("( \xe2\x88\x92 / = keys )"), juce::Rectangle<float> (196.0f, 293.0f, 120.0f, 24.0f),
                juce::Justification::centredLeft);
}

void KeyboardMidiDialog::paintToggle (juce::Graphics& g, juce::Colour accent)
{
    const bool on = enabledFlag != nullptr && *enabledFlag;
    toggleBounds = { margin, 331.0f, (float) getWidth() - 24.0f, 32.0f };
    const auto& r = toggleBounds;
    if (on)
        g.setGradientFill (juce::ColourGradient (accent.withAlpha (0.2f), 0.0f, r.getY(), accent.withAlpha (0.08f), 0.0f, r.getBottom(), false));
    else
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1a1a28), 0.0f, r.getY(), juce::Colour (0xff12121e), 0.0f, r.getBottom(), false));
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (on ? accent.withAlpha (0.7f) : juce::Colour (0xff3a3a50));
    g.drawRoundedRectangle (r, 6.0f, on ? 1.2f : 0.7f);
    g.setColour (on ? brightened (accent, 0.2f) : juce::Colour (0xff7a7a9a));
    g.setFont (getSemiBoldFont (13.0f));
    g.drawText (on ? "Keyboard MIDI: ON" : "Keyboard MIDI: OFF", r, juce::Justification::centred);
}

void KeyboardMidiDialog::drawKeyRow (juce::Graphics& g, const vt::keys::KeyRow& caps, float top, float height)
{
    const auto accent = juce::Colour (SkinManager::getInstance().getAccentColour());
    const float kw = ((float) getWidth() - 24.0f - 27.0f) / 10.0f;
    const int oct = octave != nullptr ? *octave : 3;
    for (std::size_t p = 0; p < caps.size(); ++p)
    {
        const auto& cap = caps[p];
        if (cap.semitone < 0)
            continue;
        const juce::Rectangle<float> r (margin + (float) p * (kw + 3.0f), top, kw, height);
        const bool lit = std::find (litKeys.begin(), litKeys.end(), cap.keyCode) != litKeys.end();
        const auto [topColour, bottomColour] = lit ? std::pair { accent.withAlpha (153 / 255.0f), accent.withAlpha (89 / 255.0f) }
                                               : cap.black ? std::pair { juce::Colour (0xff1a1a2e), juce::Colour (0xff141422) }
                                                           : std::pair { juce::Colour (0xff2a2a48), juce::Colour (0xff1e1e36) };
        g.setGradientFill (juce::ColourGradient (topColour, 0.0f, r.getY(), bottomColour, 0.0f, r.getBottom(), false));
        g.fillRoundedRectangle (r, 5.0f);
        g.setColour (lit ? accent.withAlpha (204 / 255.0f) : juce::Colour (0xff3a3a5a));
        g.drawRoundedRectangle (r, 5.0f, lit ? 1.5f : 0.7f);
        if (lit)
        {
            g.setColour (accent.withAlpha (31 / 255.0f));
            g.fillRoundedRectangle (r.reduced (std::min (2.0f, r.getWidth() / 2.0f), std::min (2.0f, r.getHeight() / 2.0f)), 3.0f);
        }
        char name[8];
        g.setColour (lit ? juce::Colours::white : juce::Colour (0xffbbbbdd));
        g.setFont (getSemiBoldFont (cap.black ? 9.5f : 12.0f));
        g.drawText (vt::keys::noteName (cap.semitone + oct * 12, name), r, juce::Justification::centred);
        if (cap.label != ' ')
        {
            // The key's letter keeps to its band in the corner: grown with the scale past it, it
            // would run into the note's name.
            const juce::Rectangle<float> band (r.getX() + 4.0f, top + 3.0f, std::max (0.0f, kw - 8.0f), std::max (0.0f, std::min (height - 6.0f, 11.0f)));
            auto letterFont = getRegularFont (8.5f);
            letterFont.setHeight (std::min (letterFont.getHeight(), band.getHeight()));
            g.setColour (lit ? juce::Colours::white.withAlpha (191 / 255.0f) : juce::Colour (0xff555577));
            g.setFont (letterFont);
            g.drawText (juce::String::charToString (cap.label), band, juce::Justification::topLeft);
        }
    }
}

void KeyboardMidiDialog::mouseDown (const juce::MouseEvent& e)
{
    const auto pos = e.position;
    for (int i = 0; i < 3; ++i)
        if (layoutButtons[(size_t) i].contains (pos))
        {
            auto& settings = GlobalSettings::getInstance();
            settings.keyboardLayout.store (i);
            settings.save();
            repaint();
            return;
        }
    if (pos.y < 46.0f && ! closeBounds.contains (pos))
    {
        dragger.start (*this, e, 46);
        dragging = true;
        return;
    }
    if (toggleBounds.contains (pos))
    {
        if (onToggle)
            onToggle (enabledFlag == nullptr || ! *enabledFlag);
        repaint();
        return;
    }
    if (closeBounds.contains (pos))
    {
        if (onClose)
            onClose(); // destroys this dialog: nothing may follow
        return;
    }
    const int oct = octave != nullptr ? *octave : 3;
    if (octaveDownBounds.contains (pos))
    {
        if (oct > 0 && onOctaveChange)
            onOctaveChange (oct - 1);
        repaint();
    }
    else if (octaveUpBounds.contains (pos))
    {
        if (oct < 8 && onOctaveChange)
            onOctaveChange (oct + 1);
        repaint();
    }
}

void KeyboardMidiDialog::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging)
        dragger.drag (*this, e);
}

void KeyboardMidiDialog::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    dragger.release();
}
