/*
 * Supplies a blue bevel colour set and draws a gear where a settings button's label would be.
 * GearBtnLF inherits its background from BevelLF and replaces only the text step, which builds an
 * outline from a point table through addArcTo, scales it to the button and strokes it with a
 * circle in the middle.
 */
#include "instrument_panels/BrowserLooks.h"

#include <cmath>

namespace vt::panels
{
BevelColourSet browserBlueBevelColours()
{
    const juce::Colour panel (0xff1a2235);
    return { juce::Colour (0x4c38bdf8).interpolatedWith (panel, 0.4f).getARGB(),
             juce::Colour (0x2638bdf8).interpolatedWith (panel, 0.5f).getARGB(),
             0xff217296, 0x7338bdf8, 0xb238bdf8, 0xffe2e8f0, 0xffe2e8f0 };
}
} // namespace vt::panels

namespace
{
/** Appends an arc of radius r from the path's current point to `to`, as one cubic curve. */
void addArcTo (juce::Path& path, juce::Point<float> from, juce::Point<float> to, float r, bool clockwise)
{
    const auto mid = (from + to) * 0.5f;
    const auto chord = to - from;
    const float d = chord.getDistanceFromOrigin() * 0.5f;
    // Coincident points have no chord, and the division by d * d below needs d above zero.
    if (d <= 0.0f)
        return;
    // The normal has length d, so k scales it to the distance between chord and centre: with r = 5
    // and d = 3, k is 4/3 and the distance 4. A chord longer than 2 * r gives k = 0, and radius
    // then grows to d, which makes a half circle.
    const float k = std::sqrt (juce::jmax (0.0f, (r * r - d * d) / (d * d)));
    const juce::Point<float> normal (-chord.y * 0.5f, chord.x * 0.5f);
    const auto centre = clockwise ? mid - normal * k : mid + normal * k;
    const float radius = juce::jmax (r, d);
    const float a0 = std::atan2 (from.y - centre.y, from.x - centre.x);
    float sweep = std::atan2 (to.y - centre.y, to.x - centre.x) - a0;
    const float twoPi = juce::MathConstants<float>::twoPi;
    if (clockwise)
        while (sweep <= 0.0f) sweep += twoPi;
    else
        while (sweep >= 0.0f) sweep -= twoPi;
    // This is the usual cubic approximation of an arc: a quarter turn gives a handle of about
    // 0.552 * radius. A negative sweep makes the handle negative, so the same two control point
    // formulas serve both directions.
    const float handle = 4.0f / 3.0f * std::tan (sweep / 4.0f) * radius;
    const float a1 = a0 + sweep;
    const juce::Point<float> c1 (from.x - handle * std::sin (a0), from.y + handle * std::cos (a0));
    const juce::Point<float> c2 (to.x + handle * std::sin (a1), to.y - handle * std::cos (a1));
    path.cubicTo (c1, c2, to);
}
} // namespace

void GearBtnLF::drawButtonText (juce::Graphics& g, juce::TextButton& b, bool highlighted, bool down)
{
    const float w = (float) juce::jmax (0, b.getWidth() - 2), h = (float) juce::jmax (0, b.getHeight() - 2);
    const float s = juce::jmin (h - 3.0f, w) * 0.58f / 24.0f;
    const juce::Point<float> centre (w / 2.0f + 1.0f, (h - 3.0f) / 2.0f + 1.0f + (down ? 2.0f : 0.0f));
    static const juce::Point<float> points[] = { { 9.671f, 4.136f },   { 14.33f, 4.136f },   { 17.649f, 6.051f },
                                                 { 19.979f, 10.084f }, { 19.979f, 13.915f }, { 17.649f, 17.948f },
                                                 { 14.33f, 19.863f },  { 9.671f, 19.863f },  { 6.351f, 17.948f },
                                                 { 4.021f, 13.915f },  { 4.021f, 10.084f },  { 6.35f, 6.051f },
                                                 { 9.669f, 4.136f } };
    juce::Path gear;
    gear.startNewSubPath (points[0]);
    for (int i = 1; i < (int) std::size (points); ++i)
        addArcTo (gear, points[i - 1], points[i], 2.34f, i % 2 == 1);
    gear.closeSubPath();
    // The table is laid out around (12, 12), so that point moves to the origin first; scaling then
    // leaves it in place for the final move to the button's centre.
    const auto toButton = juce::AffineTransform::translation (-12.0f, -12.0f).scaled (s).translated (centre);
    gear.applyTransform (toButton);
    g.setColour (highlighted ? juce::Colours::white : juce::Colour (0xffcbd5e1));
    const juce::PathStrokeType stroke (1.5f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.strokePath (gear, stroke);
    g.drawEllipse (centre.x - 3.0f * s, centre.y - 3.0f * s, 6.0f * s, 6.0f * s, stroke.getStrokeThickness());
}
