/*
 * Draws the side bar's icons as vector paths whose coordinates are relative to the corner passed
 * in. Each icon is built in its own 16.5-px space and moved into place only when it is filled or
 * stroked. The colour is set on the graphics context first, and the stroke helper relies on that.
 */
#include "pianoroll/view/SideBarIcons.h"

namespace vt::roll::sidebar
{
namespace
{
void line (juce::Path& p, float x1, float y1, float x2, float y2)
{
    p.startNewSubPath (x1, y1);
    p.lineTo (x2, y2);
}

// Takes the path by value because the move to the icon's corner changes it in place.
void stroke (juce::Graphics& g, juce::Path p, juce::Point<float> o, float width, bool curved = false)
{
    p.applyTransform (juce::AffineTransform::translation (o));
    g.strokePath (p, juce::PathStrokeType (width, curved ? juce::PathStrokeType::curved : juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
}

/** A quarter circle of radius 1.375 as one cubic, from the current point to (x, y). */
void corner (juce::Path& p, float cx, float cy, float x, float y)
{
    // (cx, cy) is the point where the two straight sides would meet, not the centre of the circle.
    // Both control points lie 0.5523 of the way towards it, the usual factor for a quarter circle.
    const auto from = p.getCurrentPosition();
    constexpr float k = 0.5523f;
    // For the wave's first corner, from (2.75, 4.8125) towards (2.75, 3.4375), the first control
    // point is at y = 4.8125 - 0.5523 x 1.375, about 4.05.
    p.cubicTo (from + (juce::Point<float> (cx, cy) - from) * k, juce::Point<float> (x, y) + (juce::Point<float> (cx, cy) - juce::Point<float> (x, y)) * k, { x, y });
}

// One continuous line: each corner starts at the point the step before it ended on, so the calls
// can't be reordered.
juce::Path lfoWave()
{
    juce::Path p;
    p.startNewSubPath (1.375f, 8.9375f);
    p.lineTo (2.75f, 7.5625f);
    p.lineTo (2.75f, 4.8125f);
    corner (p, 2.75f, 3.4375f, 4.125f, 3.4375f);
    corner (p, 5.5f, 3.4375f, 5.5f, 4.8125f);
    p.lineTo (5.5f, 13.75f);
    corner (p, 5.5f, 15.125f, 6.875f, 15.125f);
    corner (p, 8.25f, 15.125f, 8.25f, 13.75f);
    p.lineTo (8.25f, 2.75f);
    corner (p, 8.25f, 1.375f, 9.625f, 1.375f);
    corner (p, 11.0f, 1.375f, 11.0f, 2.75f);
    p.lineTo (11.0f, 11.6875f);
    corner (p, 11.0f, 13.0625f, 12.375f, 13.0625f);
    corner (p, 13.75f, 13.0625f, 13.75f, 11.6875f);
    p.lineTo (13.75f, 8.9375f);
    p.lineTo (15.125f, 7.5625f);
    return p;
}
} // namespace

void paintActionIcon (juce::Graphics& g, int index, juce::Point<float> o, juce::Colour c)
{
    g.setColour (c);
    juce::Path p;
    switch (index)
    {
        case 0: // Ramp
            p.addTriangle (2.0625f, 13.75f, 13.75f, 13.75f, 13.75f, 3.4375f);
            g.fillPath (p, juce::AffineTransform::translation (o));
            break;
        case 1: stroke (g, lfoWave(), o, 2.0f, true); break;
        case 2: // Strum
            line (p, 10.3125f, 3.432f, 14.4375f, 3.432f);
            line (p, 6.1875f, 8.25f, 14.4375f, 8.25f);
            line (p, 2.0625f, 13.068f, 14.4375f, 13.068f);
            stroke (g, p, o, 3.0f);
            break;
        case 3: // Join
            // Two equal rounded squares, the second moved by 4.125 both ways, so their outlines
            // overlap.
            p.addRoundedRectangle (1.3695f, 1.3695f, 9.6195f, 9.6195f, 1.5f);
            p.addRoundedRectangle (5.4945f, 5.4945f, 9.6195f, 9.6195f, 1.5f);
            stroke (g, p, o, 1.8f);
            break;
        case 4: // Chop
        {
            // The rings have a path of their own because their stroke is thinner than that of the
            // blades.
            juce::Path rings;
            rings.addEllipse (1.375f, 4.125f, 2.75f, 2.75f);
            rings.addEllipse (1.375f, 9.625f, 2.75f, 2.75f);
            stroke (g, rings, o, 1.8f);
            // The blades start on the rims, not at the centres. The upper ring has its centre at
            // (2.75, 5.5) and radius 1.375, and its rim on the diagonal lies about 0.976 further
            // each way, at (3.72625, 6.47625).
            line (p, 3.72625f, 6.47625f, 5.5f, 8.25f);
            line (p, 9.625f, 4.125f, 3.72625f, 10.02375f);
            line (p, 7.425f, 10.175f, 9.625f, 12.375f);
            line (p, 9.625f, 8.25f, 11.0f, 8.25f);
            line (p, 13.75f, 8.25f, 15.125f, 8.25f);
            stroke (g, p, o, 2.0f);
            break;
        }
        case 5: // Detuned Unison
            // The middle line lies at half of 16.5 and the others 4.818 above and below it.
            for (const float y : { 3.432f, 8.25f, 13.068f })
                line (p, 2.0625f, y, 14.4375f, y);
            stroke (g, p, o, 2.6f);
            break;
        case 6: // Arpeggiate
            // Six blocks 2.75 apart; the last ends at 14.4375 + 2.0625 = 16.5, the right edge of
            // the square.
            for (const auto& xy : { juce::Point<float> (0.6875f, 10.3125f), { 3.4375f, 6.1875f }, { 6.1875f, 10.3125f },
                                    { 8.9375f, 2.0625f }, { 11.6875f, 6.1875f }, { 14.4375f, 10.3125f } })
                p.addRoundedRectangle (xy.x, xy.y, 2.0625f, 2.75f, 0.825f);
            g.fillPath (p, juce::AffineTransform::translation (o));
            break;
        // An index outside 0 to 6 draws nothing.
        default: break;
    }
}

void paintFlipIcon (juce::Graphics& g, bool vertical, juce::Point<float> o, juce::Colour c)
{
    juce::Path p;
    if (vertical)
    {
        // The two triangles mirror each other about the middle at 8.25: 6.703125 + 9.796875 =
        // 16.5. The other branch does the same from left to right.
        p.addTriangle (3.609375f, 6.703125f, 13.921875f, 6.703125f, 3.609375f, 2.578125f);
        p.addTriangle (3.609375f, 9.796875f, 13.921875f, 9.796875f, 3.609375f, 13.921875f);
    }
    else
    {
        p.addTriangle (2.578125f, 12.890625f, 6.703125f, 12.890625f, 6.703125f, 2.578125f);
        p.addTriangle (9.796875f, 12.890625f, 13.921875f, 12.890625f, 9.796875f, 2.578125f);
    }
    g.setColour (c);
    g.fillPath (p, juce::AffineTransform::translation (o));
}
} // namespace vt::roll::sidebar
