/*
 * Draws a panel of computer keys labelled with the notes they play, and takes presses on its
 * layout buttons, octave buttons, on/off switch and draggable heading. Painting and pressing both
 * work out the layout afresh from the width, scale and scroll position, so what is hit matches
 * what is shown. The on/off flag, octave and held keys are read through pointers that may be null,
 * and changes to the first two are requested through callbacks. The choice of keyboard layout is
 * the exception: it is written straight to the global settings.
 */
#include "pianoroll/panels/KeyboardMidiDialog.h"

#include "services/Fonts.h"
#include "services/GlobalSettings.h"
#include "services/SkinManager.h"

#include <algorithm>
#include <cmath>

namespace
{
// Shrinks each channel's distance from white by 1 + by: 100 with by 0.3 gives 255 - 155 / 1.3, cut
// to 135. White stays white, by 0 changes nothing, and the result is opaque whatever alpha came
// in.
juce::Colour brightened (juce::Colour c, float by)
{
    const auto channel = [by] (juce::uint8 v) { return (juce::uint8) (255 - (255 - v) / (1.0f + by)); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()));
}

// Indexed by the stored keyboardLayout value, so the order must match the 0, 1, 2 that painting
// compares against and mouseDown saves.
const char* layoutNames[] { "QWERTY", "AZERTY", "QWERTZ" };
} // namespace

// Not opaque, because the rounded corners stay unpainted and the background gradient lets a little
// of what lies behind show through. setScale gives the panel its first size.
KeyboardMidiDialog::KeyboardMidiDialog()
{
    setOpaque (false);
    setScale (1.0f);
}

KeyboardMidiDialog::~KeyboardMidiDialog() = default;

// A stored value outside 0..2 reads as 0, so the result can index the three names and buttons.
int KeyboardMidiDialog::currentLayout()
{
    const int layout = GlobalSettings::getInstance().keyboardLayout.load();
    return layout >= 0 && layout <= 2 ? layout : 0;
}

// Scales outside 1..1.5 are clamped, so 2.0 gives the 1.5 panel. The pinned row's top is scaled
// along with the size, since hiddenTop subtracts one from the other.
void KeyboardMidiDialog::setScale (float uiScale)
{
    scale = std::clamp (uiScale, 1.0f, 1.5f);
    using vt::keys::scaledPanelLength;
    // The Keyboard MIDI switch and the margin under it stay in view when the panel scrolls.
    vt::frame::setFinishingRowTop (*this, scaledPanelLength (vt::keys::panelFinishingRowTop, scale));
    setSize (scaledPanelLength (vt::keys::panelWidth, scale), scaledPanelLength (vt::keys::panelHeight, scale));
}

juce::Font KeyboardMidiDialog::font (vt::fonts::Weight weight, float height) const
{
    // The scale goes over as a whole percentage, 1.25 as 125; rounding keeps a float just under a
    // whole percent from losing one.
    return vt::fonts::makeScaled (weight, height, static_cast<int> (std::lround (scale * 100.0f)));
}

vt::keys::KeyboardPanelLayout KeyboardMidiDialog::currentPanelLayout() const
{
    // The buttons are as wide as their names at 100 %, enlarged with the rest.
    std::array<float, 3> widths {};
    // Measured in semi-bold, the weight of the selected button, so a button keeps its width when
    // the selection moves and its name is drawn in regular.
    for (size_t i = 0; i < widths.size(); ++i)
        widths[i] = vt::fonts::makeScaled (vt::fonts::Weight::semiBold, 10.0f, 100).getStringWidthFloat (layoutNames[i]);
    return vt::keys::withHeadingInView (vt::keys::layoutKeyboardPanel (static_cast<float> (getWidth()), scale, widths), hiddenTop());
}

// How much of the panel's top is scrolled out of the parent's view, which is how far the heading
// must move down to stay visible; 0 when it should stay in its place.
float KeyboardMidiDialog::hiddenTop() const
{
    const auto* parent = getParentComponent();
    if (parent == nullptr)
        return 0.0f;
    // In this panel's own coordinates, a panel placed at y -40 in its parent sees the parent's top
    // edge at y 40.
    const auto shown = getLocalArea (parent, parent->getLocalBounds());
    if (shown.getY() <= 0)
        return 0.0f;
    // Shown scrolled: the heading stays at the top where a row of keys still shows between it
    // and the switch row pinned at the bottom; in less room it scrolls away with the keys.
    const int band = vt::keys::scaledPanelLength (vt::keys::panelDragBand, scale);
    const int keys = vt::keys::scaledPanelLength (vt::keys::panelLeastScrolledKeys, scale);
    // Takes the pinned bottom row off the visible height: with a height of 300, a row top of 250
    // and 200 showing, 150 is left for heading and keys.
    const int bodyShown = shown.getHeight() - (getHeight() - vt::frame::finishingRowTop (*this));
    if (bodyShown < band + keys)
        return 0.0f;
    // Capped so the heading band never slides past the panel's bottom edge.
    return static_cast<float> (std::min (shown.getY(), std::max (0, getHeight() - band)));
}

// Called by mouseDown as well as paint, so a press that follows a scroll or resize is tested
// against current areas even if no repaint came between.
void KeyboardMidiDialog::storeBounds (const vt::keys::KeyboardPanelLayout& l)
{
    closeBounds = l.close;
    titleBounds = l.title;
    layoutButtons = l.layoutButtons;
    octaveDownBounds = l.octaveDown;
    octaveUpBounds = l.octaveUp;
    toggleBounds = l.toggle;
}

void KeyboardMidiDialog::paint (juce::Graphics& g)
{
    using W8 = vt::fonts::Weight;
    const auto l = currentPanelLayout();
    storeBounds (l);
    const float s = scale;
    const float W = (float) getWidth();
    const auto accent = juce::Colour (SkinManager::getInstance().getAccentColour());
    const int layout = currentLayout();

    // Rebuilt on each paint, before the rows are drawn, because drawKeyRow looks keys up here. It
    // stays empty while the switch is off, so held keys then show unlit.
    litKeys.clear();
    if (enabledFlag != nullptr && *enabledFlag && heldKeys != nullptr)
        for (const auto& [key, note] : *heldKeys)
            litKeys.push_back (key);

    const auto bounds = getLocalBounds().toFloat();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xf20e1220), 0.0f, 0.0f, juce::Colour (0xf2060a12), 0.0f, bounds.getBottom(), false));
    g.fillRoundedRectangle (bounds, 6.0f * s);
    g.setColour (juce::Colour (0xff2a2a3e));
    g.drawRoundedRectangle (bounds.reduced (0.5f), 6.0f * s, 1.2f * s);
    g.setColour (juce::Colour (0x12ffffff));
    // The highlight along the top starts and ends one corner radius in, so it doesn't stick out
    // past the rounded corners.
    g.fillRect (6.0f * s, 0.0f, W - 12.0f * s, 1.0f * s);

    paintLayoutButtons (g, l, layout, accent);

    // Rows 0 and 1 form the upper block, 2 and 3 the lower; the index passed to drawKeyRow must
    // match, as it picks the rectangles for those keys.
    const auto rows = vt::keys::keyRows (layout);
    g.setColour (accent.withAlpha (178 / 255.0f));
    g.setFont (font (W8::semiBold, 9.5f));
    g.drawText (layout == 1 ? "UPPER  (1-0 / A-P)" : "UPPER  (1-0 / Q-P)", l.upperCaption, juce::Justification::centredLeft);
    drawKeyRow (g, rows[0], l, 0);
    drawKeyRow (g, rows[1], l, 1);

    g.setColour (accent.withAlpha (38 / 255.0f));
    g.fillRect (l.upperRule);
    g.setColour (accent.withAlpha (20 / 255.0f));
    g.fillRect (l.upperRuleShade);

    const char* lowerCaption = layout == 1 ? "LOWER  (S-M / W-!)" : layout == 2 ? "LOWER  (S-; / Y-/)" : "LOWER  (S-; / Z-/)";
    g.setColour (accent.withAlpha (178 / 255.0f));
    g.setFont (font (W8::semiBold, 9.5f));
    g.drawText (lowerCaption, l.lowerCaption, juce::Justification::centredLeft);
    drawKeyRow (g, rows[2], l, 2);
    drawKeyRow (g, rows[3], l, 3);

    g.setColour (accent.withAlpha (31 / 255.0f));
    g.fillRect (l.lowerRule);

    paintOctaveRow (g, l);
    paintToggle (g, l, accent);
    // Painted last so that, when scrolled, its band covers the keys beneath it.
    paintHeading (g, l);
}

void KeyboardMidiDialog::paintHeading (juce::Graphics& g, const vt::keys::KeyboardPanelLayout& l)
{
    const float s = scale;
    const float W = (float) getWidth();
    if (l.headingTop > 0.0f)
    {
        // Scrolled: the heading stands over the keys passing under it.
        const juce::Rectangle<float> band (1.0f * s, l.headingTop, W - 2.0f * s, l.dragBandBottom - l.headingTop);
        // Fully opaque, unlike the panel's background, or the keys would show through the heading.
        g.setColour (juce::Colour (0xff0e1220));
        g.fillRect (band);
        g.setColour (juce::Colour (0xff2a2a3e));
        g.fillRect (band.withTop (band.getBottom() - 1.0f * s));
    }
    g.setColour (juce::Colour (0x28ffffff));
    // Grip of three by two dots: columns start 10 and 2 units left and 6 right of the middle, rows
    // 6 and 11 below the heading's top.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            g.fillEllipse (W / 2.0f + (-10.0f + 8.0f * (float) i) * s, l.headingTop + (6.0f + 5.0f * (float) j) * s, 2.5f * s, 2.5f * s);
    g.setColour (juce::Colours::white);
    g.setFont (font (vt::fonts::Weight::semiBold, 16.0f));
    g.drawText ("Computer Keyboard", l.title, juce::Justification::centredLeft);

    g.setColour (juce::Colour (0xff94a3b8));
    const auto cross = l.close.reduced (6.0f * s);
    g.drawLine ({ cross.getTopLeft(), cross.getBottomRight() }, 1.5f * s);
    g.drawLine ({ cross.getTopRight(), cross.getBottomLeft() }, 1.5f * s);
}

void KeyboardMidiDialog::paintLayoutButtons (juce::Graphics& g, const vt::keys::KeyboardPanelLayout& l, int layout, juce::Colour accent)
{
    const float s = scale;
    for (int i = 0; i < 3; ++i)
    {
        const auto& r = l.layoutButtons[(size_t) i];
        const bool current = i == layout;
        g.setColour (current ? accent.withAlpha (0.22f) : juce::Colour (0xff0f0f14));
        g.fillRoundedRectangle (r, 4.0f * s);
        g.setColour (current ? accent : juce::Colour (0xff252530));
        g.drawRoundedRectangle (r, 4.0f * s, (current ? 1.2f : 0.6f) * s);
        g.setColour (current ? brightened (accent, 0.3f) : juce::Colour (0xff94a3b8));
        g.setFont (font (current ? vt::fonts::Weight::semiBold : vt::fonts::Weight::regular, 10.0f));
        g.drawText (layoutNames[i], r, juce::Justification::centred);
    }
}

void KeyboardMidiDialog::paintOctaveRow (juce::Graphics& g, const vt::keys::KeyboardPanelLayout& l)
{
    const float s = scale;
    // Without an octave pointer 3 is assumed, the same fallback as in drawKeyRow and mouseDown, so
    // the label, note names and buttons agree.
    const int oct = octave != nullptr ? *octave : 3;
    g.setColour (juce::Colours::white.withAlpha (230 / 255.0f));
    g.setFont (font (vt::fonts::Weight::regular, 13.0f));
    g.drawText ("Octave: C" + juce::String (oct), l.octaveLabel, juce::Justification::centredLeft);
    // The minus sign is not ASCII, so it has to go through fromUTF8 rather than the plain
    // juce::String constructor.
    for (const auto& [r, text] : { std::pair { l.octaveDown, juce::String::fromUTF8 ("\xe2\x88\x92") }, std::pair { l.octaveUp, juce::String ("+") } })
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1e2235), 0.0f, r.getY(), juce::Colour (0xff141828), 0.0f, r.getBottom(), false));
        g.fillRoundedRectangle (r, 5.0f * s);
        g.setColour (juce::Colour (0xff3a3a5a));
        g.drawRoundedRectangle (r, 5.0f * s, 0.7f * s);
        g.setColour (juce::Colours::white);
        g.setFont (font (vt::fonts::Weight::semiBold, 14.0f));
        g.drawText (text, r, juce::Justification::centred);
    }
    g.setColour (juce::Colour (0xff64748b));
    g.setFont (font (vt::fonts::Weight::regular, 10.5f));
    g.drawText (juce::String::fromUTF8 ("( \xe2\x88\x92 / = keys )"), l.octaveHint, juce::Justification::centredLeft);
}

void KeyboardMidiDialog::paintToggle (juce::Graphics& g, const vt::keys::KeyboardPanelLayout& l, juce::Colour accent)
{
    const float s = scale;
    // A missing flag counts as off; mouseDown reads it the same way and then asks for on.
    const bool on = enabledFlag != nullptr && *enabledFlag;
    const auto& r = l.toggle;
    if (on)
        g.setGradientFill (juce::ColourGradient (accent.withAlpha (0.2f), 0.0f, r.getY(), accent.withAlpha (0.08f), 0.0f, r.getBottom(), false));
    else
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1a1a28), 0.0f, r.getY(), juce::Colour (0xff12121e), 0.0f, r.getBottom(), false));
    g.fillRoundedRectangle (r, 6.0f * s);
    g.setColour (on ? accent.withAlpha (0.7f) : juce::Colour (0xff3a3a50));
    g.drawRoundedRectangle (r, 6.0f * s, (on ? 1.2f : 0.7f) * s);
    g.setColour (on ? brightened (accent, 0.2f) : juce::Colour (0xff7a7a9a));
    g.setFont (font (vt::fonts::Weight::semiBold, 13.0f));
    g.drawText (on ? "Keyboard MIDI: ON" : "Keyboard MIDI: OFF", r, juce::Justification::centred);
}

void KeyboardMidiDialog::drawKeyRow (juce::Graphics& g, const vt::keys::KeyRow& caps, const vt::keys::KeyboardPanelLayout& l, size_t row)
{
    const float s = scale;
    const auto accent = juce::Colour (SkinManager::getInstance().getAccentColour());
    const int oct = octave != nullptr ? *octave : 3;
    for (std::size_t p = 0; p < caps.size(); ++p)
    {
        const auto& cap = caps[p];
        // A negative semitone marks a cap with no note; it is skipped, leaving a gap at its
        // position.
        if (cap.semitone < 0)
            continue;
        const auto& r = l.caps[row][p];
        // Matched by key code and not by note, so a held key stays lit when the octave changes.
        const bool lit = std::find (litKeys.begin(), litKeys.end(), cap.keyCode) != litKeys.end();
        const auto [topColour, bottomColour] = lit ? std::pair { accent.withAlpha (153 / 255.0f), accent.withAlpha (89 / 255.0f) }
                                               : cap.black ? std::pair { juce::Colour (0xff1a1a2e), juce::Colour (0xff141422) }
                                                           : std::pair { juce::Colour (0xff2a2a48), juce::Colour (0xff1e1e36) };
        g.setGradientFill (juce::ColourGradient (topColour, 0.0f, r.getY(), bottomColour, 0.0f, r.getBottom(), false));
        g.fillRoundedRectangle (r, 5.0f * s);
        g.setColour (lit ? accent.withAlpha (204 / 255.0f) : juce::Colour (0xff3a3a5a));
        g.drawRoundedRectangle (r, 5.0f * s, (lit ? 1.5f : 0.7f) * s);
        if (lit)
        {
            g.setColour (accent.withAlpha (31 / 255.0f));
            // The inset is limited to half the key's width and height, so a very small key gives
            // an empty glow and not a negative size.
            g.fillRoundedRectangle (r.reduced (std::min (2.0f * s, r.getWidth() / 2.0f), std::min (2.0f * s, r.getHeight() / 2.0f)), 3.0f * s);
        }
        char name[8];
        g.setColour (lit ? juce::Colours::white : juce::Colour (0xffbbbbdd));
        g.setFont (font (vt::fonts::Weight::semiBold, cap.black ? 9.5f : 12.0f));
        // Semitones count from the shown octave's start: semitone 4 at octave 3 is passed as 40.
        // The buffer must outlive the drawText call, as noteName is given it to write into.
        g.drawText (vt::keys::noteName (cap.semitone + oct * 12, name), r, juce::Justification::centred);
        if (cap.label != ' ')
        {
            // The key's letter keeps to its band in the corner, clear of the note's name.
            const auto& band = l.letterBands[row][p];
            auto letterFont = font (vt::fonts::Weight::regular, 8.5f);
            // Only ever shrinks the letter: a band lower than the font's height sets the size, a
            // taller one leaves it alone.
            letterFont.setHeight (std::min (letterFont.getHeight(), band.getHeight()));
            g.setColour (lit ? juce::Colours::white.withAlpha (191 / 255.0f) : juce::Colour (0xff555577));
            g.setFont (letterFont);
            g.drawText (juce::String::charToString (cap.label), band, juce::Justification::topLeft);
        }
    }
}

// Tests areas from the top layer down: the heading first, with its close cross before dragging,
// then the layout buttons, switch and octave buttons. Each hit ends the search, and a press on a
// key cap does nothing.
void KeyboardMidiDialog::mouseDown (const juce::MouseEvent& e)
{
    const auto pos = e.position;
    const auto l = currentPanelLayout();
    storeBounds (l);
    // The heading band stands over whatever scrolls under it.
    const bool inHeading = pos.y >= l.headingTop && pos.y < l.dragBandBottom;
    if (inHeading && closeBounds.contains (pos))
    {
        if (onClose)
            onClose(); // destroys this dialog: nothing may follow
        return;
    }
    if (inHeading)
    {
        // The rest of the heading starts a move, and dragging tells mouseDrag that this press
        // began there.
        dragger.start (*this, e, static_cast<int> (l.dragBandBottom));
        dragging = true;
        return;
    }
    for (int i = 0; i < 3; ++i)
        if (layoutButtons[(size_t) i].contains (pos))
        {
            auto& settings = GlobalSettings::getInstance();
            // Stored before saving so the saved settings include the new choice; the next paint
            // reads it back through currentLayout.
            settings.keyboardLayout.store (i);
            settings.save();
            repaint();
            return;
        }
    if (toggleBounds.contains (pos))
    {
        // Passes the wanted state and leaves the flag itself to the callback's owner. Unlike
        // onClose, this callback must leave the dialog alive, since repaint follows.
        if (onToggle)
            onToggle (enabledFlag == nullptr || ! *enabledFlag);
        repaint();
        return;
    }
    const int oct = octave != nullptr ? *octave : 3;
    if (octaveDownBounds.contains (pos))
    {
        // The octave stays within 0..8: at 0 the minus button requests nothing, and at 8 the plus
        // button likewise. The same rule holds as for the switch: the callback must not destroy
        // the dialog.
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
    // Drags that began on a button or a key leave the panel where it is.
    if (dragging)
        dragger.drag (*this, e);
}

void KeyboardMidiDialog::mouseUp (const juce::MouseEvent&)
{
    // Runs after any press, whether or not it started a move, so the next drag has to begin in the
    // heading again.
    dragging = false;
    dragger.release();
}
