/*
 * Draws a small button whose face is either an arrow glyph or a polyline, and runs onClick when
 * the mouse is released over it. The owner supplies the polyline through setPoints and sets glyph,
 * onClick and selected directly. Each paint reads those fields and the mouse state afresh, and a
 * non-zero glyph takes precedence over the points.
 */
#include "generators/widgets/WaveformIconButton.h"

WaveformIconButton::WaveformIconButton (const GeneratorLook& look) : accent (look.accent)
{
    setRepaintsOnMouseActivity (true);
}

WaveformIconButton::~WaveformIconButton() = default;

void WaveformIconButton::setPoints (std::vector<juce::Point<float>> pts)
{
    iconPoints = std::move (pts);
    repaint();
}

void WaveformIconButton::mouseUp (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    // A press that is dragged off the button and released outside does nothing. The callback is
    // copied to a local first, so the function being run outlives onClick if the call destroys
    // this button; no member may be touched after it.
    if (p.x >= 0 && p.y >= 0 && p.x < getWidth() && p.y < getHeight())
        if (auto cb = onClick) // may delete this button's dialog
            cb();
}

void WaveformIconButton::paintGlyph (juce::Graphics& g, float w, float h, juce::Colour c) const
{
    const float cx = 0.5f * w + 0.5f, cy = 0.5f * h + 0.5f, s = std::min (w, h);
    g.setColour (c);
    const auto seg = [&g] (float x1, float y1, float x2, float y2, float t) { g.drawLine (x1, y1, x2, y2, t); };
    if (glyph == 'U' || glyph == 'E')
    {
        const float q = 0.25f * s;
        const float dir = glyph == 'U' ? -1.0f : 1.0f; // the tip's side
        // With s = 20, q is 5: 'U' puts the tip at cy - 5 and 'E' at cy + 5, while the base line
        // stays at cy + 7 for both.
        const float tipY = cy + dir * q;
        seg (cx, cy - dir * q, cx, tipY, 1.8f);
        seg (cx - 0.7f * q, cy + dir * 0.3f * q, cx, tipY, 1.8f);
        seg (cx + 0.7f * q, cy + dir * 0.3f * q, cx, tipY, 1.8f);
        seg (cx - q, cy + q + 2.0f, cx + q, cy + q + 2.0f, 1.5f);
        return;
    }
    const float o = 0.28f * s, m = 0.2f * o;
    const bool vertical = glyph == 'V';
    // Draw in (along, across) coordinates and map to x/y by orientation.
    const auto line = [&] (float a1, float b1, float a2, float b2) {
        if (vertical)
            seg (cx + b1, cy + a1, cx + b2, cy + a2, 1.5f);
        else
            seg (cx + a1, cy + b1, cx + a2, cy + b2, 1.5f);
    };
    // Two arrows point away from the centre: with s = 25, o is 7 and m is 1.4, so each shaft runs
    // from 1.4 to 7 and the pair leaves a gap of 2.8 pixels.
    for (const float side : { -1.0f, 1.0f })
    {
        line (side * o, 0.0f, side * m, 0.0f);
        line (side * o / 2.0f, -o / 2.0f, side * o, 0.0f);
        line (side * o / 2.0f, o / 2.0f, side * o, 0.0f);
    }
}

void WaveformIconButton::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (std::max (getWidth() - 1, 0));
    const float h = static_cast<float> (std::max (getHeight() - 1, 0));
    const bool hovered = isMouseOver();
    const juce::Rectangle<float> body (0.5f, 0.5f, w, h);
    g.setGradientFill (juce::ColourGradient (juce::Colour (hovered ? 0xff141420u : 0xff0f0f14u), 0.0f, 0.5f,
                                             juce::Colour (hovered ? 0xff0f0f18u : 0xff0a0a10u), 0.0f, h + 0.5f, false));
    g.fillRoundedRectangle (body, 2.0f);
    g.setColour (juce::Colour (0x10ffffffu));
    g.fillRect (2.5f, 0.5f, w - 4.0f, 1.0f);
    if (selected)
    {
        g.setColour (juce::Colour (accent));
        g.drawRoundedRectangle (body, 2.0f, 1.5f);
    }
    else
    {
        g.setColour (juce::Colour (hovered ? 0xff3a3a48u : 0xff252530u));
        g.drawRoundedRectangle (body, 2.0f, 0.8f);
    }

    if (glyph != 0)
    {
        paintGlyph (g, w, h, juce::Colour (hovered ? accent : 0xffcbd5e1u));
        return;
    }
    if (iconPoints.empty())
        return;
    juce::Path p;
    for (size_t i = 0; i < iconPoints.size(); ++i)
    {
        // The y value is flipped because screen y grows downwards: with h = 28, a value of 1 lands
        // at 5.5, 0 at 14.5 and -1 at 23.5.
        const juce::Point<float> v { (w - 10.0f) * iconPoints[i].x + 5.5f, (0.5f * h + 0.5f) - 0.45f * (h - 8.0f) * iconPoints[i].y };
        if (i == 0)
            p.startNewSubPath (v);
        else
            p.lineTo (v);
    }
    g.setColour (juce::Colour (selected ? accent : 0xffcbd5e1u));
    g.strokePath (p, juce::PathStrokeType (selected ? 2.5f : 1.5f));
}
