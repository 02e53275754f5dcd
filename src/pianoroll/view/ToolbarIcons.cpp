/*
 * Draws the toolbar's icons as vector paths, so they stay sharp at every interface scale. Each
 * icon is laid out on a fixed design grid, 256 units for the magnet and 24 for the others, and
 * gridTransform centres that grid in the button. Paths are mostly transformed before they are
 * stroked, which keeps line widths and shadow offsets in target pixels instead of grid units.
 * Drawing order matters throughout, as later shapes cover earlier ones.
 */
#include "pianoroll/view/ToolbarIcons.h"

#include <cmath>

namespace vt::roll::icons
{
namespace
{
/** Maps a square design grid of `units` onto a square of side `side` centred in r. */
juce::AffineTransform gridTransform (juce::Rectangle<float> r, float units, float side)
{
    // Scaling comes first, so the translation is in target pixels. With 24 units, side 12 and a
    // centre of (50, 20), grid point (12, 12) scales to (6, 6) and moves by (44, 14) onto the
    // centre.
    const float k = side / units;
    return juce::AffineTransform::scale (k).translated (r.getCentreX() - side / 2.0f, r.getCentreY() - side / 2.0f);
}
} // namespace

// The path's current point must already be at a, because the cubic starts from there and no
// subpath is opened. The result is the shorter arc, at most half a turn.
void addArcToPath (juce::Path& p, juce::Point<float> a, juce::Point<float> b, float radius, bool sweep)
{
    const auto chord = b - a;
    const float len = chord.getDistanceFromOrigin();
    // Coinciding points append nothing, which also avoids dividing by zero below.
    if (len <= 0.0f)
        return;
    // No circle through both points can have a radius under half the chord, so a smaller one is
    // raised: length 10 and radius 3 give r 5, h 0 and a half circle. Radius 13 gives h 12.
    const float r = std::max (radius, len / 2.0f);
    const float h = std::sqrt (std::max (0.0f, r * r - len * len / 4.0f));
    const juce::Point<float> mid = (a + b) / 2.0f;
    const juce::Point<float> normal (-chord.y / len, chord.x / len);
    const auto centre = mid + normal * (sweep ? h : -h);
    auto angleOf = [&] (juce::Point<float> q) { return std::atan2 (q.y - centre.y, q.x - centre.x); };
    const float a0 = angleOf (a);
    float delta = angleOf (b) - a0;
    const float twoPi = juce::MathConstants<float>::twoPi;
    // atan2 jumps at half a turn, so the difference may need a full turn to get the wanted sign:
    // from 170 to -170 degrees is -340, corrected to 20.
    if (sweep && delta < 0.0f)
        delta += twoPi;
    if (! sweep && delta > 0.0f)
        delta -= twoPi;
    // The usual handle length for a cubic arc, about 0.552 r for a quarter turn. It takes the sign
    // of delta, so the handles also point the right way for a negative sweep.
    const float k = 4.0f / 3.0f * std::tan (delta / 4.0f) * r;
    const juce::Point<float> t0 (-std::sin (a0), std::cos (a0));
    const juce::Point<float> t1 (-std::sin (a0 + delta), std::cos (a0 + delta));
    p.cubicTo (a + t0 * k, b - t1 * k, b);
}

void magnet (juce::Graphics& g, juce::Rectangle<float> r, float h, juce::Colour c, bool anySnap)
{
    // Two legs joined below by a half ring, on a 256-unit grid (angles clockwise from 12 o'clock).
    constexpr float pi = juce::MathConstants<float>::pi;
    juce::Path outline;
    outline.startNewSubPath (48, 48);
    outline.lineTo (104, 48);
    outline.lineTo (104, 144);
    // The angles run backwards, from 9 o'clock through 6 to 3, to carry the inner edge from the
    // left leg to the right. The outer arc returns the other way, and closing the path adds the
    // left side.
    outline.addCentredArc (128, 144, 24, 24, 0, 1.5f * pi, 0.5f * pi);
    outline.lineTo (152, 48);
    outline.lineTo (208, 48);
    outline.lineTo (208, 144);
    outline.addCentredArc (128, 144, 80, 80, 0, 0.5f * pi, 1.5f * pi);
    outline.closeSubPath();

    const auto t = gridTransform (r, 256.0f, 0.82f * h);
    // The shadow is filled first. Its offset is applied after the grid transform, so it doesn't
    // grow with the icon.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 89));
    g.fillPath (outline, t.translated (0.8f, 1.5f));
    // The gradient ends at 224, the lowest point of the outer ring (144 + 80).
    const auto top = juce::Point<float> (0, 0).transformedBy (t), bottom = juce::Point<float> (0, 224).transformedBy (t);
    g.setGradientFill (juce::ColourGradient (c.brighter (0.3f), top, c.darker (0.3f), bottom, false));
    g.fillPath (outline, t);
    juce::Path poles;
    poles.startNewSubPath (48, 96);
    poles.lineTo (104, 96);
    poles.startNewSubPath (152, 96);
    poles.lineTo (208, 96);
    poles.applyTransform (t);
    g.setColour (anySnap ? c.darker (0.6f) : juce::Colour (0xff1e293b));
    // Two grid units wide but at least one pixel; at h 24 the scaled width would be only about
    // 0.15.
    g.strokePath (poles, juce::PathStrokeType (std::max (2.0f * 0.82f * h / 256.0f, 1.0f)));
}

void padlock (juce::Graphics& g, juce::Rectangle<float> r, float unit, juce::Colour c)
{
    // The side is 24 * unit, so one grid unit becomes exactly `unit` pixels; the stroke widths
    // below rely on this.
    const auto t = gridTransform (r, 24.0f, 24.0f * unit);
    juce::Path body;
    body.addRoundedRectangle (3.0f, 10.0f, 18.0f, 12.0f, 2.0f);
    juce::Path shackle;
    shackle.startNewSubPath (7, 10);
    shackle.lineTo (7, 7);
    shackle.addCentredArc (12, 7, 5, 5, 0, -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi);
    shackle.lineTo (17, 10);
    const juce::PathStrokeType shackleStroke (std::max (2.0f * unit, 1.2f), juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    const auto shadow = t.translated (0.8f, 1.5f);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillPath (body, shadow);
    // A copy is moved to the shadow's place, since the shackle itself is still needed for the
    // coloured stroke.
    juce::Path shackleT = shackle;
    shackleT.applyTransform (shadow);
    g.strokePath (shackleT, shackleStroke);
    const auto top = juce::Point<float> (0, 10).transformedBy (t), bottom = juce::Point<float> (0, 22).transformedBy (t);
    g.setGradientFill (juce::ColourGradient (c.brighter (0.3f), top, c.darker (0.2f), bottom, false));
    g.fillPath (body, t);
    shackle.applyTransform (t);
    g.setColour (c);
    g.strokePath (shackle, shackleStroke);
    juce::Path bodyT = body;
    bodyT.applyTransform (t);
    g.setColour (c.darker (0.3f));
    g.strokePath (bodyT, juce::PathStrokeType (0.8f * unit));
    // Drawn last, or the body's fill would cover it.
    const auto hole = juce::Point<float> (12.0f, 15.5f).transformedBy (t);
    g.setColour (juce::Colour (0xff0a0e18));
    g.fillEllipse (hole.x - 1.2f * unit, hole.y - 1.2f * unit, 2.4f * unit, 2.4f * unit);
}

void key (juce::Graphics& g, juce::Rectangle<float> r, float unit, juce::Colour c)
{
    const auto t = gridTransform (r, 24.0f, 24.0f * unit);
    juce::Path head;
    // A diamond with its four tips cut off.
    const float hp[][2] = { { 12.4f, 2.7f }, { 15.8f, 2.7f }, { 21.3f, 8.2f }, { 21.3f, 11.6f }, { 17.6f, 15.3f }, { 14.2f, 15.3f }, { 8.7f, 9.8f }, { 8.7f, 6.4f } };
    head.startNewSubPath (hp[0][0], hp[0][1]);
    for (size_t i = 1; i < std::size (hp); ++i)
        head.lineTo (hp[i][0], hp[i][1]);
    head.closeSubPath();
    juce::Path stem;
    const float sp[][2] = { { 9.4f, 10.6f }, { 2.586f, 17.414f }, { 2, 18.828f }, { 2, 21 }, { 3, 22 }, { 6, 22 }, { 7, 21 }, { 7, 20 }, { 8, 19 }, { 9, 19 }, { 10, 18 }, { 10, 17 }, { 11, 16 }, { 11.586f, 16 }, { 12.4f, 15.186f } };
    stem.startNewSubPath (sp[0][0], sp[0][1]);
    for (size_t i = 1; i < std::size (sp); ++i)
        stem.lineTo (sp[i][0], sp[i][1]);
    // A separate short line inside the head; as part of the stem path it gets the plain colour,
    // not the gradient.
    stem.startNewSubPath (14, 7);
    stem.lineTo (17, 10);
    head.applyTransform (t);
    stem.applyTransform (t);
    const float w = std::max (1.8f * unit, 1.2f);
    const juce::PathStrokeType round (w, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.strokePath (head, juce::PathStrokeType (w, juce::PathStrokeType::mitered), juce::AffineTransform::translation (0.8f, 1.5f));
    // A faint tint fills the head, so the background still shows through between the outlines.
    g.setColour (c.withAlpha (0.15f));
    g.fillPath (head);
    const auto top = juce::Point<float> (0, 0).transformedBy (t), bottom = juce::Point<float> (0, 24).transformedBy (t);
    g.setGradientFill (juce::ColourGradient (c.brighter (0.3f), top, c.darker (0.3f), bottom, false));
    g.strokePath (head, round);
    g.setColour (c);
    g.strokePath (stem, round);
}

void gear (juce::Graphics& g, juce::Rectangle<float> r, float unit, juce::Colour c)
{
    // Six teeth: each tooth is an outer arc, the gaps inner arcs (twelve arcs in all).
    const auto t = gridTransform (r, 24.0f, 24.0f * unit);
    juce::Path p;
    const juce::Point<float> centre (12.0f, 12.0f);
    const float outer = 9.0f, inner = 7.0f;
    auto at = [&] (float radius, float angle) { return centre + juce::Point<float> (std::cos (angle), std::sin (angle)) * radius; };
    // A quarter of the 60-degree step, 15 degrees: each tooth covers 30 degrees around its angle
    // a, the first at 12 o'clock.
    const float step = juce::MathConstants<float>::twoPi / 6.0f, half = step * 0.25f;
    for (int i = 0; i < 6; ++i)
    {
        const float a = -juce::MathConstants<float>::halfPi + static_cast<float> (i) * step;
        const auto o0 = at (outer, a - half), o1 = at (outer, a + half);
        const auto i0 = at (inner, a + 2.0f * half), i1 = at (inner, a + step - 2.0f * half);
        if (i == 0)
            p.startNewSubPath (o0);
        addArcToPath (p, o0, o1, outer, true);
        p.lineTo (i0);
        addArcToPath (p, i0, i1, inner, true);
        // Ends at a + 45 degrees, exactly where the next tooth's arc begins, as addArcToPath
        // requires. The sixth tooth ends at the starting point.
        p.lineTo (at (outer, a + step - half));
    }
    p.closeSubPath();
    // The hole is its own subpath; as the whole path is stroked and not filled, it appears as a
    // ring.
    p.addEllipse (9.0f, 9.0f, 6.0f, 6.0f);
    p.applyTransform (t);
    g.setColour (c);
    g.strokePath (p, juce::PathStrokeType (1.5f * unit, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace vt::roll::icons
