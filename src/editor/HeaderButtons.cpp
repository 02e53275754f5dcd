/*
 * Draws the header's file, settings, undo/redo, view, follow and reveal buttons and decides which
 * mouse press or release runs their callbacks. Painting reads plain fields and the SkinManager
 * accent, and changes neither. Icons are laid out on a 24-unit grid and carried to pixels by
 * gridTransform(), while the follow and reveal halves build their own outline and pass it to
 * paintPairHalf(). PressButton acts on the press; undo/redo and the view switch act on a release
 * inside the button, except that a right click on the view switch acts on the press. Code that
 * writes a state field directly must also repaint the button.
 */
#include "editor/HeaderButtons.h"

#include "services/Fonts.h"
#include "services/HeaderPlate.h"
#include "services/SkinManager.h"

#include <algorithm>

namespace
{
constexpr juce::uint32 iconColour = 0xffd0d8e0, slate = 0xff475569;

// One less than the size, so that outlines running from 0.5 to w1 + 0.5 stay on pixel centres
// inside the widget: a width of 30 gives 0.5 to 29.5. The floor at 0 keeps an unsized widget from
// yielding negative lengths.
float w1Of (const juce::Component& c) { return static_cast<float> (std::max (c.getWidth() - 1, 0)); }
float h1Of (const juce::Component& c) { return static_cast<float> (std::max (c.getHeight() - 1, 0)); }

/** Places a 24 x 24 design-grid path centred in the widget at the given share of its size. */
juce::AffineTransform gridTransform (const juce::Component& c, float share, float& k)
{
    const float w1 = w1Of (c), h1 = h1Of (c);
    // The shorter side decides, so the icon keeps its proportions: 32 x 28 at a share of 0.58
    // gives 27 * 0.58 / 24 = 0.6525 pixels per grid unit. Callers get k back to scale strokes and
    // radii that do not pass through the transform.
    k = std::min (w1, h1) * share / 24.0f;
    // The order matters: the grid's centre (12, 12) goes to the origin first, so scaling leaves it
    // there and the last step puts it on the widget's centre.
    return juce::AffineTransform::translation (-12.0f, -12.0f).scaled (k).translated (w1 / 2 + 0.5f, h1 / 2 + 0.5f);
}

// Expects f within 0 to 1, since a larger product might not fit in a byte. Fractions are cut off,
// not rounded: 200 * 0.9090909 = 181.8 becomes 181.
juce::Colour scaledRgb (juce::Colour c, float f)
{
    return juce::Colour (static_cast<juce::uint8> (c.getRed() * f), static_cast<juce::uint8> (c.getGreen() * f),
                         static_cast<juce::uint8> (c.getBlue() * f), c.getAlpha());
}

/** One half of the follow/reveal plate, active in the accent or inactive in slate. */
void paintPairHalf (juce::Graphics& g, juce::Component& c, const juce::Path& shape, bool active, bool isFollow,
                    const juce::String& caption)
{
    // Layers go on back to front: a shadow 2 px lower, the filled shape, a light line along the
    // top, the outline, the seam to the other half and the caption. The fill and highlight
    // branches each leave the outline colour set for strokePath().
    const float w1 = w1Of (c), h1 = h1Of (c);
    const bool hover = c.isMouseOver();
    g.setColour (juce::Colour (0x20000000u));
    g.fillPath (shape, juce::AffineTransform::translation (0.0f, 2.0f));
    const auto accent = juce::Colour (SkinManager::getInstance().getAccentColour());
    if (active)
    {
        g.setGradientFill (juce::ColourGradient (scaledRgb (accent, 0.9090909f), 0.5f, 0.5f,
                                                 scaledRgb (accent, 0.71428573f), 0.5f, h1 + 0.5f, false));
        g.fillPath (shape);
        g.setColour (juce::Colour (0x2effffffu));
        g.fillRect (juce::Rectangle<float> (isFollow ? 4.5f : 0.5f, 0.5f, std::max (w1 - 4.0f, 0.0f), 1.5f));
        g.setColour (scaledRgb (accent, 0.6666667f));
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (hover ? 0xe8101722u : 0xe0080c14u), 0.5f, 0.5f,
                                                 juce::Colour (hover ? 0xf0060d18u : 0xf0040810u), 0.5f, h1 + 0.5f, false));
        g.fillPath (shape);
        g.setColour (juce::Colour (0x15ffffffu));
        // The highlight keeps to the straight part of the top edge. Follow starts after its 4 px
        // rounded corner; reveal is w1 - 7 wide and stops where its 7 px chamfer begins.
        g.fillRect (juce::Rectangle<float> (isFollow ? 4.5f : 0.5f, 0.5f, std::max (w1 - (isFollow ? 4.0f : 7.0f), 0.0f), 1.0f));
        g.setColour (juce::Colour (slate));
    }
    g.strokePath (shape, juce::PathStrokeType (0.8f));
    // The seam is inset at both ends, so it has a positive length only when h1 is above 4; smaller
    // buttons go without.
    if (h1 + 0.5f - 2.0f > 2.5f)
    {
        g.setColour (juce::Colour (0x80000000u));
        // The seam sits on the side that faces the partner: the last pixel column for follow (a
        // width of 60 gives int (59.5) = 59), column 0 for reveal.
        g.fillRect (juce::Rectangle<float> (isFollow ? static_cast<float> (static_cast<int> (w1 + 0.5f)) : 0.0f, 2.5f, 1.0f,
                                            h1 + 0.5f - 2.0f - 2.5f));
    }
    g.setFont (getSemiBoldFont (14.0f));
    g.setColour (juce::Colour (0x66000000u));
    g.drawText (caption, juce::Rectangle<int> (0, 1, c.getWidth(), c.getHeight()), juce::Justification::centred, false);
    g.setColour (active ? juce::Colours::white : juce::Colour (0xff94a3b8u));
    g.drawText (caption, c.getLocalBounds(), juce::Justification::centred, false);
}
} // namespace

// Both focus settings are needed: one keeps the button out of keyboard focus, the other stops a
// click on it from moving the focus.
HeaderButton::HeaderButton (const juce::String& tooltip)
{
    setTooltip (tooltip);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

// Needed because JUCE sends mouseUp to the component that was pressed, even when the pointer has
// left it. Dragging off before release therefore cancels the click. Right and bottom edges are
// exclusive.
bool HeaderButton::isInside (const juce::MouseEvent& e) const noexcept
{
    const auto p = e.getPosition();
    return p.x >= 0 && p.y >= 0 && p.x < getWidth() && p.y < getHeight();
}

// repaint() just marks the area for a later paint, so state that the callback writes is already in
// place when the button is drawn.
void PressButton::mouseDown (const juce::MouseEvent&)
{
    repaint();
    fire (onClick);
}

void FileButton::paint (juce::Graphics& g)
{
    paintHeaderPlate (g, getLocalBounds(), isMouseOver(), juce::Colour (slate), 0.8f);
    g.setFont (getBoldFont (13.0f));
    g.setColour (juce::Colour (iconColour));
    g.drawText (label, getLocalBounds(), juce::Justification::centred, true);
}

void SettingsButton::paint (juce::Graphics& g)
{
    const bool hover = isMouseOver();
    paintHeaderPlate (g, getLocalBounds(), hover, juce::Colour (slate), 0.8f);
    // A gear: six rounded teeth on a circle of about 8.2 around the centre, and a hub.
    juce::Path gear;
    for (int i = 0; i < 12; ++i)
    {
        // Even corners lie at radius 9.2, odd ones at 6.8, clockwise from the top: i = 0 gives
        // (12, 2.8), i = 3 gives (18.8, 12).
        const float angle = juce::MathConstants<float>::twoPi * static_cast<float> (i) / 12.0f;
        const float radius = (i % 2 == 0) ? 9.2f : 6.8f;
        const juce::Point<float> pt (12.0f + radius * std::sin (angle), 12.0f - radius * std::cos (angle));
        if (i == 0)
            gear.startNewSubPath (pt);
        else
            gear.lineTo (pt);
    }
    gear.closeSubPath();
    float k = 1.0f;
    const auto tf = gridTransform (*this, 0.58f, k);
    // Rounded before the transform, so the 2.34 radius is in grid units and grows with the icon.
    gear = gear.createPathWithRoundedCorners (2.34f);
    gear.applyTransform (tf);
    g.setColour (juce::Colour (hover ? 0xffe0e8f0u : iconColour));
    const juce::PathStrokeType stroke (1.5f * k, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.strokePath (gear, stroke);
    const auto centre = juce::Point<float> (12.0f, 12.0f).transformedBy (tf);
    juce::Path hub;
    // The centre is already in pixels here, so the hub's radius of 3 grid units has to be
    // multiplied by k by hand.
    hub.addEllipse (centre.x - 3 * k, centre.y - 3 * k, 6 * k, 6 * k);
    g.strokePath (hub, stroke);
}

void UndoRedoButton::paint (juce::Graphics& g)
{
    // While disabled, the plate ignores hovering and its edge drops to half opacity.
    paintHeaderPlate (g, getLocalBounds(), enabled && isMouseOver(), juce::Colour (enabled ? 0xff475569u : 0x80475569u), 0.8f);
    juce::Path arrow;
    if (! isRedo)
    {
        arrow.startNewSubPath (9, 14);
        arrow.lineTo (4, 9);
        arrow.lineTo (9, 4);
        arrow.startNewSubPath (4, 9);
        arrow.lineTo (14.5f, 9);
        arrow.cubicTo (17.5f, 9, 20, 11.5f, 20, 14.5f);
        arrow.cubicTo (20, 17.5f, 17.5f, 20, 14.5f, 20);
        arrow.lineTo (11, 20);
    }
    else
    {
        // The undo arrow mirrored about the grid's centre, x becoming 24 - x (9 to 15, 14.5 to
        // 9.5). A change to one shape needs the same change in the other.
        arrow.startNewSubPath (15, 14);
        arrow.lineTo (20, 9);
        arrow.lineTo (15, 4);
        arrow.startNewSubPath (20, 9);
        arrow.lineTo (9.5f, 9);
        arrow.cubicTo (6.5f, 9, 4, 11.5f, 4, 14.5f);
        arrow.cubicTo (4, 17.5f, 6.5f, 20, 9.5f, 20);
        arrow.lineTo (13, 20);
    }
    float k = 1.0f;
    // Fills in k, which the stroke width below depends on, so it must come first.
    arrow.applyTransform (gridTransform (*this, 0.62f, k));
    g.setColour (juce::Colour (enabled ? iconColour : slate));
    g.strokePath (arrow, juce::PathStrokeType (2.0f * k, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Acts on release so that a press can be cancelled by dragging away. The enabled field is checked
// here because mouse events still arrive while it is false.
void UndoRedoButton::mouseUp (const juce::MouseEvent& e)
{
    if (! enabled || ! isInside (e))
        return;
    repaint();
    fire (onClick);
}

// The order of the tests sets the priority: with no hosted name and both flags true the result is
// "Sampler".
juce::String synthTabLabel (bool synthViewShown, const juce::String& hostedName, bool sampler, bool builtIn)
{
    if (synthViewShown)
        return "Piano Roll";
    if (hostedName.isNotEmpty())
        return hostedName;
    return sampler ? "Sampler" : builtIn ? "Built-in Synth" : "Synth";
}

void SynthTabButton::setLabel (const juce::String& text)
{
    label = text;
    repaint();
}

void SynthTabButton::paint (juce::Graphics& g)
{
    const auto accent = juce::Colour (SkinManager::getInstance().getAccentColour());
    paintHeaderPlate (g, getLocalBounds(), isMouseOver(), accent.withAlpha ((juce::uint8) 0xb2), 1.0f);
    // The label, two spaces and a small down-pointing triangle, centred as one run. The
    // triangle is drawn, since the interface face has no glyph for it.
    const auto font = getBoldFont (15.0f);
    // Leaves a 6 px margin at each side; the floors keep the box from going negative in a very
    // narrow button.
    const auto box = juce::Rectangle<float> (6.0f, 0.0f, static_cast<float> (std::max (getWidth() - 12, 0)),
                                             static_cast<float> (std::max (getHeight(), 0)));
    const float tri = font.getHeight() * 0.32f;
    // The text gives way so that the triangle keeps its place. With a 120 px button and a font
    // height of 15, the box is 108 and the triangle 4.8, which leaves the text at most 103.2; a
    // longer label is shortened with an ellipsis.
    const float textW = std::min (font.getStringWidthFloat (label + "  "), std::max (box.getWidth() - tri, 0.0f));
    const float x0 = box.getCentreX() - (textW + tri) / 2;
    g.setFont (font);
    g.setColour (accent);
    g.drawText (label, juce::Rectangle<float> (x0, box.getY(), textW, box.getHeight()), juce::Justification::centredLeft, true);
    juce::Path arrow;
    // The triangle's flat top lies 0.3 of its size above the middle and its tip 0.4 below, which
    // makes it look centred beside the text.
    const float ax = x0 + textW, ay = box.getCentreY() - tri * 0.3f;
    arrow.addTriangle (ax, ay, ax + tri, ay, ax + tri / 2, ay + tri * 0.7f);
    g.fillPath (arrow);
}

// A right click fires at once on the press; the other buttons wait for mouseUp().
void SynthTabButton::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        fire (onRightClick);
        repaint();
    }
}

void SynthTabButton::mouseUp (const juce::MouseEvent& e)
{
    // On release the modifiers still include the button that was let go, so this keeps a right
    // click from firing onClick after onRightClick.
    if (e.mods.isRightButtonDown() || ! isInside (e))
        return;
    repaint();
    fire (onClick);
}

void FollowButton::paint (juce::Graphics& g)
{
    const float w1 = w1Of (*this), h1 = h1Of (*this);
    juce::Path shape;
    // Rounded by 4 px at the top left and cut by 7 px at the bottom left; the right side is
    // straight so that it can meet the reveal half.
    shape.startNewSubPath (4.5f, 0.5f);
    shape.lineTo (w1 + 0.5f, 0.5f);
    shape.lineTo (w1 + 0.5f, h1 + 0.5f);
    shape.lineTo (7.5f, h1 + 0.5f);
    shape.lineTo (0.5f, h1 + 0.5f - 7.0f);
    shape.lineTo (0.5f, 4.5f);
    shape.quadraticTo (0.5f, 0.5f, 4.5f, 0.5f);
    shape.closeSubPath();
    // A followMode other than 0 counts as active, so different modes look alike here.
    paintPairHalf (g, *this, shape, followMode != 0, true, "FOLLOW");
}

void RevealButton::paint (juce::Graphics& g)
{
    const float w1 = w1Of (*this), h1 = h1Of (*this);
    juce::Path shape;
    // The follow outline turned by 180 degrees: the 7 px cut is at the top right, the 4 px
    // rounding at the bottom right, and the straight side is on the left.
    shape.startNewSubPath (0.5f, 0.5f);
    shape.lineTo (w1 + 0.5f - 7.0f, 0.5f);
    shape.lineTo (w1 + 0.5f, 7.5f);
    shape.lineTo (w1 + 0.5f, h1 + 0.5f - 4.0f);
    shape.quadraticTo (w1 + 0.5f, h1 + 0.5f, w1 + 0.5f - 4.0f, h1 + 0.5f);
    shape.lineTo (0.5f, h1 + 0.5f);
    shape.closeSubPath();
    paintPairHalf (g, *this, shape, revealOn, false, "REVEAL");
}
