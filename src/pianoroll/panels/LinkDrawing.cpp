/*
 * Draws a miniature of a group of notes and an eye icon. The miniature first measures the time and
 * pitch range of the whole group, then maps that range onto the area, so notes keep their relative
 * places whatever their absolute beats and pitches. The icon is built as a path in its own units
 * and only then scaled and moved into place.
 */
#include "pianoroll/panels/LinkDrawing.h"

#include <algorithm>
#include <cmath>

namespace vt::roll
{
namespace
{
struct Extent
{
    double s0 = 0.0, s1 = 0.0;
    double lowest = 0.0, highest = 0.0;
};

// Needs at least one note, since the first seeds the range. Pitch point values are offsets from
// their note: a note at 60 with a point of 2 raises `highest` to 62.
Extent extentOf (const std::vector<const NoteData*>& notes)
{
    Extent e { notes.front()->start, notes.front()->start + notes.front()->len, (double) notes.front()->nn,
               (double) notes.front()->nn };
    for (const auto* n : notes)
    {
        e.s0 = std::min (e.s0, n->start);
        e.s1 = std::max (e.s1, n->start + n->len);
        e.lowest = std::min (e.lowest, (double) n->nn);
        e.highest = std::max (e.highest, (double) n->nn);
        for (const auto& p : n->PP)
        {
            e.lowest = std::min (e.lowest, n->nn + p.value);
            e.highest = std::max (e.highest, n->nn + p.value);
        }
    }
    return e;
}
} // namespace

void drawNoteThumbnail (juce::Graphics& g, juce::Rectangle<float> area, const std::vector<const NoteData*>& notes,
                        const ThumbnailStyle& style)
{
    if (notes.empty())
        return;
    const auto e = extentOf (notes);
    // Written as a negated comparison so that a NaN length is turned away too; the divisions below
    // need a finite range longer than zero.
    if (! (e.s1 > e.s0) || ! std::isfinite (e.s1 - e.s0) || ! std::isfinite (e.highest - e.lowest))
        return;
    // One row more than the pitch difference, so the top note has a row of its own. Pitches 60 to
    // 64 in a height of 38 give five rows of 7.6.
    const float q = area.getHeight() / static_cast<float> (std::max (e.highest - e.lowest + 1.0, 1.0));
    const float scale = area.getWidth() / static_cast<float> (e.s1 - e.s0);
    const float bottom = area.getBottom();
    g.setColour (style.colour);
    for (const auto* n : notes)
    {
        const float x = area.getX() + static_cast<float> (n->start - e.s0) * scale;
        const float w = std::max (static_cast<float> (n->len) * scale, 1.0f);
        const float rows = static_cast<float> (n->nn - e.lowest);
        if (n->PP.empty())
        {
            // The bar hangs from the top of its row and leaves a fifth of the row empty below it,
            // which keeps neighbouring pitches apart.
            const juce::Rectangle<float> bar (x, bottom - (rows + 1.0f) * q, w, std::max (0.8f * q, 1.0f));
            if (style.barCorner > 0.0f)
                g.fillRoundedRectangle (bar, style.barCorner);
            else
                g.fillRect (bar);
            continue;
        }
        // About one segment per two pixels, but at least 8 so that short notes still bend: a width
        // of 40 gives 20, a width of 5 gives 8.
        const int segments = std::max (8, static_cast<int> (w / 2.0f));
        juce::Path line;
        for (int i = 0; i <= segments; ++i)
        {
            const double t = static_cast<double> (i) / segments;
            // The curve's value is an offset in rows; the added half row centres the line on its
            // pitch.
            const float v = static_cast<float> (evaluatePitchCurve (n->PP, t)) + rows + 0.5f;
            const juce::Point<float> p (x + w * static_cast<float> (t), bottom - v * q);
            if (i == 0)
                line.startNewSubPath (p);
            else
                line.lineTo (p);
        }
        g.strokePath (line, juce::PathStrokeType (std::max (0.5f * q, style.minCurveStroke), juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::rounded));
    }
}

void drawLinkEye (juce::Graphics& g, juce::Point<float> origin, float scale, bool open, juce::Colour colour)
{
    juce::Path p;
    if (open)
    {
        p.startNewSubPath (2.0f, 12.0f);
        p.cubicTo (4.5f, 7.0f, 8.0f, 4.0f, 12.0f, 4.0f);
        p.cubicTo (16.0f, 4.0f, 19.5f, 7.0f, 22.0f, 12.0f);
        p.cubicTo (19.5f, 17.0f, 16.0f, 20.0f, 12.0f, 20.0f);
        p.cubicTo (8.0f, 20.0f, 4.5f, 17.0f, 2.0f, 12.0f);
        p.closeSubPath();
        p.addEllipse (9.0f, 9.0f, 6.0f, 6.0f);
    }
    else
    {
        p.startNewSubPath (2.0f, 8.0f);
        p.cubicTo (5.0f, 16.0f, 17.0f, 16.0f, 22.0f, 8.0f);
        // Each lash runs from its outer tip to a point close to the lid.
        const float lashes[4][4] = { { 20.0f, 15.0f, 18.274f, 12.95f }, { 4.0f, 15.0f, 5.726f, 12.95f },
                                     { 15.0f, 18.0f, 14.278f, 14.75f }, { 9.0f, 18.0f, 9.722f, 14.75f } };
        for (const auto& l : lashes)
        {
            p.startNewSubPath (l[0], l[1]);
            p.lineTo (l[2], l[3]);
        }
    }
    // Scaling comes before the move, so `origin` stays in the caller's pixels. The path is already
    // scaled when it is stroked, which is why the stroke width is multiplied by the scale as well.
    p.applyTransform (juce::AffineTransform::scale (scale).translated (origin));
    g.setColour (colour);
    g.strokePath (p, juce::PathStrokeType (2.0f * scale, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace vt::roll
