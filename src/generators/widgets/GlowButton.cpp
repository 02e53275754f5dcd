/*
 * Draws a push button by hand, with a gradient body, an optional icon and a label, and runs a
 * callback when the mouse is released over it. Hover and press are read from the component at each
 * paint, and the constructor turns on repainting for mouse activity so that changes show. The
 * setters repaint as well, whereas code that writes the public text, colour or style directly has
 * to ask for a repaint itself. The two colour helpers derive the pressed body and the icon shade
 * from the base colour.
 */
#include "generators/widgets/GlowButton.h"

#include "generators/widgets/FittedText.h"

#include <cmath>

namespace vt::glow
{
// A k between 0 and 1 moves each channel towards white and keeps it within a byte; k = 1 changes
// nothing. With k = 0.5 a channel of 100 becomes 255 - 155 x 0.5 = 177.5, rounded to 178.
juce::Colour lighten (juce::Colour c, float k)
{
    const auto ch = [k] (juce::uint8 v) {
        return static_cast<juce::uint8> (std::lround (255.0f - (255.0f - static_cast<float> (v)) * k));
    };
    return juce::Colour (ch (c.getRed()), ch (c.getGreen()), ch (c.getBlue()), c.getAlpha());
}

// With an amount of 0.4 a channel of 140 becomes 140 / 1.4 = 100. An amount of zero or more cannot
// push a channel out of range.
juce::Colour darken (juce::Colour c, float amount)
{
    const float f = 1.0f / (1.0f + amount);
    const auto ch = [f] (juce::uint8 v) { return static_cast<juce::uint8> (std::lround (static_cast<float> (v) * f)); };
    return juce::Colour (ch (c.getRed()), ch (c.getGreen()), ch (c.getBlue()), c.getAlpha());
}
} // namespace vt::glow

GlowButton::GlowButton (const GeneratorLook& lookIn) : look (lookIn)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setRepaintsOnMouseActivity (true);
}

GlowButton::~GlowButton() = default;

void GlowButton::setText (const juce::String& t)
{
    text = t;
    repaint();
}

void GlowButton::setColour (juce::uint32 c)
{
    colour = c;
    repaint();
}

void GlowButton::mouseUp (const juce::MouseEvent& e)
{
    // JUCE sends the release to the component that was pressed, wherever the pointer is by then,
    // so the position is tested to let the user drag off the button and cancel the click.
    const auto p = e.getPosition();
    if (! isEnabled() || ! (p.x >= 0 && p.y >= 0 && p.x < getWidth() && p.y < getHeight()))
        return;
    for (auto* c = getParentComponent(); c != nullptr; c = c->getParentComponent())
        if (! c->isEnabled())
            return;
    // The callback may close (and delete) the dialog this button lives in:
    // nothing of this button is used after it.
    if (auto cb = onClick)
        cb();
}

void GlowButton::paintIcon (juce::Graphics& g, juce::Rectangle<float> box, juce::Colour c) const
{
    // The icon coordinates below are on a 24-unit grid, and u is the size of one unit in pixels.
    const float u = box.getWidth() / 24.0f;
    const auto at = [&] (float x, float y) { return juce::Point<float> (box.getX() + x * u, box.getY() + y * u); };
    juce::Path p;
    const auto line = [&] (std::initializer_list<juce::Point<float>> pts) {
        auto it = pts.begin();
        p.startNewSubPath (at (it->x, it->y));
        for (++it; it != pts.end(); ++it)
            p.lineTo (at (it->x, it->y));
    };
    if (style == 1)
        line ({ { 20, 6 }, { 9, 17 }, { 4, 12 } });
    else if (style == 2)
    {
        line ({ { 18, 6 }, { 6, 18 } });
        line ({ { 6, 6 }, { 18, 18 } });
    }
    else if (style == 3)
    {
        line ({ { 10.586f, 5.414f }, { 5.414f, 10.586f } });
        line ({ { 18.586f, 13.414f }, { 13.414f, 18.586f } });
        line ({ { 6, 12 }, { 18, 12 } });
    }
    g.setColour (c);
    g.strokePath (p, juce::PathStrokeType (style == 3 ? 1.4f : 1.5f, juce::PathStrokeType::mitered,
                                          juce::PathStrokeType::rounded));
    if (style == 3)
        for (const auto& d : { at (12, 20), at (12, 4), at (20, 12), at (4, 12) })
            g.fillEllipse (d.x - 2.0f * u, d.y - 2.0f * u, 4.0f * u, 4.0f * u);
}

void GlowButton::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (std::max (getWidth() - 1, 0));
    const float h = static_cast<float> (std::max (getHeight() - 1, 0));
    // One pixel smaller than the component and moved by half a pixel, so the thin outline runs
    // along pixel centres and is not cut off at the edges.
    const juce::Rectangle<float> body (0.5f, 0.5f, w, h);
    const bool hovered = isMouseOver();
    const bool pressed = isMouseButtonDown();
    const juce::Colour base (colour);

    juce::Colour top, bottom, outline;
    // The base colour reaches the body only while pressed; at rest and under the pointer the body
    // uses fixed dark shades.
    if (pressed)
    {
        top = vt::glow::darken (base, 0.1f);
        bottom = vt::glow::darken (base, 0.4f);
        outline = vt::glow::darken (base, 0.5f);
    }
    else
    {
        top = juce::Colour (hovered ? 0xe8101722u : 0xe0080c14u);
        bottom = juce::Colour (hovered ? 0xf0060d18u : 0xf0040810u);
        outline = juce::Colour (hovered ? 0xff64748bu : 0xff475569u);
    }
    g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.5f, bottom, 0.0f, h + 0.5f, false));
    g.fillRoundedRectangle (body, 2.5f);
    if (pressed)
    {
        g.setColour (juce::Colour (0x2effffffu));
        g.fillRect (3.0f, 0.5f, w - 5.0f, 1.5f);
        g.setColour (juce::Colour (0x59000000u));
        g.fillRect (3.0f, h + 0.5f - 1.5f, w - 5.0f, 1.5f);
    }
    else
    {
        g.setColour (juce::Colour (0x15ffffffu));
        g.fillRect (3.0f, 0.5f, w - 5.0f, 1.0f);
    }
    g.setColour (outline);
    g.drawRoundedRectangle (body, 2.5f, 0.8f);

    const auto font = look.semiBold (11.0f);
    const float tw = font.getStringWidthFloat (text);
    const float icon = style != 0 ? 0.35f * h : 0.0f;
    const float group = style != 0 ? icon + 4.0f + tw : tw;
    // Icon and text are centred; a text too long for the button starts at its left and is fitted.
    const bool fits = group <= w - 1.0f;
    // For a button of 101 x 31, w is 100 and the icon is 0.35 x 30 = 10.5 wide. A 40 px text makes
    // a group of 54.5, which starts at 50.5 - 27.25 = 23.25.
    const float x = fits ? 0.5f * w + 0.5f - group / 2.0f : 3.0f;
    if (style != 0)
        paintIcon (g, { x, 0.5f * h + 0.5f - icon / 2.0f, icon, icon },
                   vt::glow::lighten (base, pressed ? 1.0f / 1.5f : 1.0f / 1.3f));
    const int textX = static_cast<int> (style != 0 ? x + icon + 4.0f : x);
    g.setFont (font);
    g.setColour (juce::Colour (hovered || pressed ? 0xffffffffu : 0xffa0aec0u));
    // The 4 px of slack make up for cutting positions and sizes to whole pixels, so a text that
    // fits does not end in an ellipsis. The other branch uses the room that is left up to the
    // right edge, held at zero when there is none.
    if (fits)
        g.drawText (text, textX, 0, static_cast<int> (tw + 4.0f), static_cast<int> (h), juce::Justification::centredLeft, true);
    else
        vt::widgets::drawFittedText (g, text, juce::Rectangle<int> (textX, 0, std::max (0, static_cast<int> (w) - 2 - textX), static_cast<int> (h)),
                                     juce::Justification::centredLeft);
}
