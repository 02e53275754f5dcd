/*
 * Draws and runs the point reduction dialog without child components. paint stores the rectangle
 * of each control as it draws it, and the mouse handlers test against those, so nothing can be hit
 * before the first paint. Slider moves and toggles change public fields and then call onPreview,
 * which is given the point count alone; a receiver that needs the two options has to read them
 * from the dialog. Apply and Cancel, by mouse or key, just call their callbacks and leave closing
 * to the owner.
 */
#include "generators/dialogs/SimplifyDialog.h"

#include "generators/widgets/DialogFrame.h"
#include "generators/widgets/FittedText.h"

#include <cmath>

namespace
{
// Replaces whatever alpha the colour had: 0xffef4444 with 0x1a gives 0x1aef4444.
juce::Colour alphaOf (juce::uint32 rgb, juce::uint8 a) { return juce::Colour ((rgb & 0x00ffffffu) | (juce::uint32 (a) << 24)); }
} // namespace

std::unique_ptr<SimplifyDialog> createSimplifyDialog (const GeneratorLook& look) { return std::make_unique<SimplifyDialog> (look); }

SimplifyDialog::SimplifyDialog (const GeneratorLook& lookIn) : look (lookIn)
{
    // Needed for keyPressed to receive Escape and Return.
    setWantsKeyboardFocus (true);
    vt::frame::setFinishingRowTop (*this, 126); // Cancel and Apply at y 132
}

SimplifyDialog::~SimplifyDialog() = default;

juce::String SimplifyDialog::infoText (int total, int notes)
{
    // Only exactly one note takes the singular; zero reads "across 0 notes".
    if (notes == 1)
        return juce::String (total) + " points on 1 note";
    return juce::String (total) + " points across " + juce::String (notes) + " notes";
}

void SimplifyDialog::preview()
{
    if (auto cb = onPreview)
        cb (points);
}

void SimplifyDialog::setPointsFromX (float x)
{
    // The track runs from 20 to width - 20, and positions beyond it clamp to its ends. At width
    // 300 with maxPoints 64, x 150 gives r = 0.5, b = 31 and count 33.
    const float r = juce::jlimit (0.0f, 1.0f, (x - 20.0f) / static_cast<float> (getWidth() - 40));
    const int b = static_cast<int> (std::round (r * static_cast<float> (maxPoints - 2)));
    // The lower limit is applied last, so the count is 2 even if maxPoints is smaller.
    const int count = std::max (2, std::min (maxPoints, b + 2));
    // Many pixels can share one count; stopping here spares the owner a new preview for each of
    // them during a drag.
    if (count == points)
        return;
    points = count;
    repaint();
    preview();
}

void SimplifyDialog::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.position;
    overClose = closeBox.contains (p);
    // Repeats the boxes mouseDown reacts to; a new control has to be added in both places.
    const bool overAny = overClose || sliderBox.contains (p) || bezierBox.contains (p) || roundBox.contains (p)
                         || applyBox.contains (p) || cancelBox.contains (p);
    setMouseCursor (overAny ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void SimplifyDialog::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position;
    // onApply and onCancel may delete this dialog: each is the last step.
    if (closeBox.contains (p))
    {
        // The local copy keeps the callable alive if it deletes the dialog, and with it onCancel.
        if (auto cb = onCancel)
            cb();
    }
    else if (sliderBox.contains (p))
    {
        // Set before the first update, so the press itself moves the knob and later drags continue
        // from it.
        draggingSlider = true;
        setPointsFromX (p.x);
    }
    else if (bezierBox.contains (p) || roundBox.contains (p))
    {
        // The boxes share an edge, but a rectangle excludes its right side, so a point lies in at
        // most one of them. The flag flips before the preview, which can then read the new state.
        auto& flag = bezierBox.contains (p) ? removeBeziers : roundToSemitone;
        flag = ! flag;
        repaint();
        preview();
    }
    else if (applyBox.contains (p))
    {
        if (auto cb = onApply)
            cb();
    }
    else if (cancelBox.contains (p))
    {
        if (auto cb = onCancel)
            cb();
    }
}

void SimplifyDialog::mouseDrag (const juce::MouseEvent& e)
{
    // Tests the flag, not the box: a drag that began on the slider goes on when the pointer leaves
    // it, and one that began elsewhere never moves it.
    if (draggingSlider)
        setPointsFromX (e.position.x);
}

void SimplifyDialog::mouseUp (const juce::MouseEvent&) { draggingSlider = false; }

bool SimplifyDialog::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Any modifier leaves the key unhandled, so shortcuts such as Ctrl+Return can travel on to the
    // parent components.
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        if (auto cb = onCancel)
            cb();
        // Touches no member, as the callback may have deleted the dialog.
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        if (auto cb = onApply)
            cb();
        return true;
    }
    return false;
}

// u is the track length, the dialog's width less 20 px on each side. The knob position is the
// inverse of setPointsFromX, so a change to the track's ends has to be made in both.
void SimplifyDialog::paintSlider (juce::Graphics& g, float u)
{
    g.setFont (look.semiBold (11));
    g.setColour (juce::Colour (0xffb0bec5u));
    // The caption may take the row up to the count at its right.
    vt::widgets::drawFittedText (g, "Points", juce::Rectangle<float> (20, 58, std::max (50.0f, std::trunc (u - 34)), 18),
                                 juce::Justification::centredLeft);
    g.setColour (juce::Colours::white);
    g.drawText (juce::String (points), juce::Rectangle<float> (std::trunc (u + 20 - 30), 58, 30, 18), juce::Justification::centredRight);
    // Reaches 7 px past each end of the track, the knob's radius, so the whole knob can be gripped
    // at its extremes.
    sliderBox = { 13, 76, u + 14, 18 };
    // With maxPoints 2 the division would be 0 / 0, so the knob rests at the left. Otherwise 33 of
    // 64 points give 31 / 62 = 0.5.
    const float f = maxPoints < 3 ? 0.0f : static_cast<float> (points - 2) / static_cast<float> (maxPoints - 2);
    g.setColour (juce::Colour (0xff1e293bu));
    g.fillRoundedRectangle (20, 82.5f, u, 5, 2.5f);
    g.setColour (alphaOf (look.accent, 0x8c));
    g.fillRoundedRectangle (20, 82.5f, f * u, 5, 2.5f);
    g.setColour (juce::Colour (look.accent));
    g.fillEllipse (20 + f * u - 7, 78, 14, 14);
    g.setColour (juce::Colours::white);
    g.fillEllipse (20 + f * u - 2.5f, 82.5f, 5, 5);
    g.setFont (look.regular (8.5f));
    g.setColour (juce::Colour (0xff64748bu));
    g.drawText ("2", juce::Rectangle<float> (20, 93, 20, 10), juce::Justification::centredLeft);
    g.drawText (juce::String (maxPoints), juce::Rectangle<float> (std::trunc (u), 93, 20, 10), juce::Justification::centredRight);
}

// The check box follows the box's y but the label is drawn at a fixed 107, so moving a toggle to
// another row means changing both. The label ends where the box does, which makes it clickable
// too.
void SimplifyDialog::paintToggle (juce::Graphics& g, juce::Rectangle<float> box, bool on, const juce::String& label, float u)
{
    const juce::Rectangle<float> check (box.getX(), box.getY(), 13, 13);
    g.setColour (on ? juce::Colour (look.accent).withAlpha (0.25f) : juce::Colour (0xff1e293bu));
    g.fillRoundedRectangle (check, 2.5f);
    g.setColour (on ? juce::Colour (look.accent) : juce::Colour (0xff334155u));
    g.drawRoundedRectangle (check, 2.5f, 0.7f);
    if (on)
    {
        g.setFont (look.semiBold (9));
        g.setColour (juce::Colours::white);
        g.drawText (juce::String::fromUTF8 ("\xe2\x9c\x93"), check, juce::Justification::centred);
    }
    g.setFont (look.regular (10.5f));
    g.setColour (juce::Colour (0xffb0bec5u));
    vt::widgets::drawFittedText (g, label, juce::Rectangle<float> (std::trunc (box.getX() + 19), 107, std::trunc (u / 2 - 19), 16),
                                 juce::Justification::centredLeft);
}

// One colour serves the whole button: faint alphas for the gradient and outline, the colour as
// given for the text.
void SimplifyDialog::paintButton (juce::Graphics& g, juce::Rectangle<float> box, juce::uint32 colour, juce::uint8 top,
                                  juce::uint8 bottom, juce::uint8 outline, const juce::String& text)
{
    g.setGradientFill (juce::ColourGradient (alphaOf (colour, top), 0, box.getY(), alphaOf (colour, bottom), 0, box.getBottom(), false));
    g.fillRoundedRectangle (box, 4);
    g.setColour (alphaOf (colour, outline));
    g.drawRoundedRectangle (box, 4, 0.8f);
    g.setFont (look.semiBold (11));
    g.setColour (juce::Colour (colour));
    g.drawText (text, box, juce::Justification::centred);
}

void SimplifyDialog::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    const float u = w - 40;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xf20e1220u), 0, 0, juce::Colour (0xf2060a12u), 0, h, false));
    g.fillRoundedRectangle (0, 0, w, h, 5);
    g.setColour (juce::Colour (0xff334155u));
    g.drawRoundedRectangle (0.5f, 0.5f, w - 1, h - 1, 5, 1);
    g.setColour (juce::Colour (0x12ffffffu));
    g.fillRect (5.0f, 0.0f, w - 10, 1.0f);

    g.setFont (look.semiBold (15));
    g.setColour (juce::Colours::white);
    // Ends 10 px before the close box, so a long or enlarged title is fitted rather than drawn
    // under the cross.
    vt::widgets::drawFittedText (g, "Simplify Pitch Points", juce::Rectangle<float> (20, 14, std::trunc (u) - 28, 22),
                                 juce::Justification::centredLeft);
    closeBox = { w - 38, 14, 24, 24 };
    g.setColour (juce::Colour (overClose ? 0xffffffffu : 0xff64748bu));
    g.drawText (juce::String::fromUTF8 ("\xe2\x9c\x95"), closeBox, juce::Justification::centred);
    g.setFont (look.regular (10.5f));
    g.setColour (juce::Colour (0xff94a3b8u));
    vt::widgets::drawFittedText (g, infoText (totalPoints, noteCount), juce::Rectangle<float> (20, 40, std::trunc (u), 14),
                                 juce::Justification::centredLeft);

    paintSlider (g, u);
    bezierBox = { 20, 108, u / 2, 17 };
    roundBox = { u / 2 + 20, 108, u / 2, 17 };
    paintToggle (g, bezierBox, removeBeziers, "Remove Beziers", u);
    paintToggle (g, roundBox, roundToSemitone, "Round to Semitone", u);
    // Centres two 90 px buttons with an 8 px gap, 188 in all. At width 300, c is 56: Cancel covers
    // 56 to 146, Apply 154 to 244, with 56 left over on the right.
    const float c = (w - 40 - 188) / 2 + 20;
    cancelBox = { c, 132, 90, 28 };
    applyBox = { c + 98, 132, 90, 28 };
    paintButton (g, cancelBox, 0xffef4444, 0x1a, 0x0d, 0x73, "Cancel");
    paintButton (g, applyBox, 0xff22c55e, 0x26, 0x14, 0x80, "Apply");
}
