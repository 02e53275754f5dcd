/*
 * Paints the note lane in layers: background and grid, then curves and note edges, and above them
 * the selection box, a marked range and a hint when no note is chosen. paintNoteExpressionLane
 * runs the order and picks the notes, while the helpers each draw one layer. Selection and drag
 * state are read from the fields on the roll that the pointer gestures set. Positions along a note
 * are fractions of its length, scaled to the pixels between its two edges.
 */
#include "pianoroll/PianoRollEditor.h"

#include "services/Fonts.h"
#include "pianoroll/panels/expression/ExpressionPanel.h"
#include "pianoroll/panels/expression/PanelColours.h"

#include <cmath>
#include <algorithm>

// The pressure, slide or pan curves of the selected notes, the active note's points and
// handles on top. Curves are sampled over the visible part of each note only.

namespace vt::roll::expr
{
namespace
{
using Roll = PianoRollEditor;

juce::Colour curveColour (int mode)
{
    return juce::Colour (mode == 1 ? 0xfff97316 : (mode == 2 ? 0xff8b5cf6 : 0xff22d3ee));
}

// Takes an absolute beat, not a fraction of the note, so callers add the note's start. Modes other
// than 1 and 2 read pan.
double valueAt (const NoteData& n, int mode, double beat)
{
    return mode == 1 ? n.pressureAt (beat) : (mode == 2 ? n.slideAt (beat) : n.panAt (beat));
}

void paintGrid (Roll& r, juce::Graphics& g, const PanelColours& c, juce::Rectangle<float> v)
{
    g.setColour (c.laneBackground());
    // Goes beyond the value area, over the full width and down to the editor's bottom edge, so the
    // label column is covered too.
    g.fillRect (juce::Rectangle<float> (0.0f, v.getY(), static_cast<float> (r.getWidth()), static_cast<float> (r.getHeight()) - v.getY()));
    // In percent, with the same height limits as valueSnapStep: from 300 px a line every 5 matches
    // the snap step of 0.05. Changing one without the other would put snapped points between the
    // lines.
    const int step = v.getHeight() >= 300.0f ? 5 : (v.getHeight() >= 180.0f ? 10 : 25);
    const int labelStep = step <= 10 ? 10 : 25;
    g.setFont (getRegularFont (9.0f));
    for (int e = 0; e <= 100; e += step)
    {
        const float y = r.laneValueToY (e / 100.0);
        g.setColour (c.raised.withAlpha (e % 25 == 0 ? 0.5f : 0.2f));
        g.fillRect (juce::Rectangle<float> (v.getX(), y, v.getWidth(), 1.0f));
        if (e % labelStep == 0)
            drawValueLabel (g, juce::String (e) + "%", y, static_cast<float> (r.keyboardWidth), c.border);
    }
    g.setColour (c.raised.withAlpha (0.7f));
    // The factor is 0.6 / 1.1, the height at which valueToLaneY places value 0.5, so this line
    // marks the middle value.
    g.fillRect (juce::Rectangle<float> (v.getX(), std::floor (v.getBottom() - v.getHeight() * 0.54545456f), v.getWidth(), 1.0f));
    drawZeroZone (g, v, c.raised);
    drawBeatLines (g, v, r.xToBeat (v.getX()), r.xToBeat (v.getRight()), r.getPixelsPerBeat(), r.tripletGrid,
                   [&r] (double b) { return r.beatToX (b); }, c.raised, 0.12f);
}

void paintCurve (Roll& r, juce::Graphics& g, juce::Rectangle<float> v, const NoteData& n, int mode, float alpha)
{
    const float x0 = r.beatToX (n.start), x1 = r.beatToX (n.start + n.len), wn = x1 - x0;
    if (wn < 1.0f || x1 < v.getX() || x0 > v.getRight())
        return;
    // One step for every 2 px of the note's full width, and at least two steps: 400 px gives 200,
    // 5 px gives 2.
    const int k = static_cast<int> (wn * 0.5f);
    const int count = k >= 3 ? k : 2;
    // Only the samples inside the value area (plus one on each side) are taken.
    const int i0 = std::max (0, static_cast<int> (std::floor ((v.getX() - x0) / wn * static_cast<float> (count))) - 1);
    // For a note from -1000 to 1000 px in a view of 0 to 500, count is 1000 and only samples 499
    // to 751 are taken. The extra one on each side carries the line past the visible edge.
    const int i1 = std::min (count, static_cast<int> (std::ceil ((v.getRight() - x0) / wn * static_cast<float> (count))) + 1);
    juce::Path line, fill;
    for (int i = i0; i <= i1; ++i)
    {
        const double f = static_cast<double> (i) / count;
        const float x = x0 + wn * static_cast<float> (f);
        const float y = r.laneValueToY (valueAt (n, mode, n.start + n.len * f));
        // The fill starts and ends on the lane's bottom edge, the line on the curve itself. They
        // are separate paths so that the stroke gets no vertical sides.
        if (i == i0)
        {
            line.startNewSubPath (x, y);
            fill.startNewSubPath (x, v.getBottom());
        }
        else
            line.lineTo (x, y);
        fill.lineTo (x, y);
        if (i == i1)
            fill.lineTo (x, v.getBottom());
    }
    fill.closeSubPath();
    const auto col = curveColour (mode);
    g.setColour (col.withAlpha (0.12f * alpha));
    g.fillPath (fill);
    g.setColour (col.withAlpha (0.8f * alpha));
    g.strokePath (line, juce::PathStrokeType (1.5f));
}

// Needs a mode of 1..3, as the curve pointer is used without a test.
void paintPoints (Roll& r, juce::Graphics& g, const PanelColours& c, juce::Rectangle<float> v, const NoteData& n, int mode)
{
    const auto* curve = curveOf (n, mode);
    const float x0 = r.beatToX (n.start), x1 = r.beatToX (n.start + n.len), wn = x1 - x0, h = v.getHeight();
    const auto col = curveColour (mode);
    for (size_t i = 0; i < curve->size(); ++i)
    {
        const auto& p = (*curve)[i];
        const auto at = curvePointPosition (r, p, x0, x1);
        // The margin exceeds the largest circle's radius of 6 px, so a point just outside the area
        // still shows its visible part.
        if (at.x < v.getX() - 10.0f || at.x > v.getRight() + 10.0f)
            continue;
        // The same offsets and signs as in handleAt, which keeps the drawn ends where they can be
        // grabbed. Each side is drawn only if it is not zero.
        if (p.hix != 0.0 || p.hiy != 0.0)
            drawHandle (g, at, { at.x + static_cast<float> (p.hix) * wn, at.y - static_cast<float> (p.hiy) * h }, col);
        if (p.hox != 0.0 || p.hoy != 0.0)
            drawHandle (g, at, { at.x + static_cast<float> (p.hox) * wn, at.y - static_cast<float> (p.hoy) * h }, col);
        // Indices repeat from note to note, so the note id has to match as well, here and for the
        // selection.
        const bool dragged = r.exprPointDragging && r.exprDragNoteId == n.id && r.exprDragPointIndex == static_cast<int> (i);
        const bool selected = r.exprSelectionNoteId == n.id && r.exprSelectedPoints.count (static_cast<int> (i)) > 0;
        const float e = dragged ? 6.0f : 4.5f;
        g.setColour (selected ? juce::Colour (0xfffbbf24) : col);
        g.fillEllipse (at.x - e, at.y - e, 2.0f * e, 2.0f * e);
        if (selected)
        {
            g.setColour (juce::Colour (0xfffbbf24).withAlpha (230.0f / 255.0f));
            g.drawEllipse (at.x - e, at.y - e, 2.0f * e, 2.0f * e, 2.0f);
        }
        else
        {
            g.setColour (c.onSkin (0xcc111111, 0xccf1f5f9));
            g.drawEllipse (at.x - e, at.y - e, 2.0f * e, 2.0f * e, 1.0f);
        }
        if (dragged)
        {
            g.setFont (getRegularFont (10.0f));
            g.setColour (c.onSkin (0xe6111111, 0xe6f1f5f9));
            // Shown on the same 0..127 scale as in the point menu.
            g.drawText (juce::String (std::lround (p.value * 127.0)),
                        juce::Rectangle<float> (std::floor (at.x - 15.0f), std::floor (at.y - 16.0f), 30.0f, 12.0f), juce::Justification::centred, false);
        }
    }
}
} // namespace

void paintNoteExpressionLane (Roll& r, juce::Graphics& g, const PanelLayout& l)
{
    const auto c = PanelColours::current();
    const auto v = l.value;
    const int mode = r.exprLaneMode;
    paintGrid (r, g, c, v);
    const juce::Graphics::ScopedSaveState clip (g);
    // Set only after the grid is painted, because its background and labels lie partly outside the
    // value area.
    g.reduceClipRegion (v.toNearestInt());
    const bool anySelected = r.activeNoteId >= 0 || ! r.selectedNoteIds.empty();
    const double first = r.xToBeat (v.getX()), last = r.xToBeat (v.getRight());
    for (const auto& n : r.notes)
    {
        const bool active = n.id == r.activeNoteId;
        if (! active && r.selectedNoteIds.count (n.id) == 0)
            continue;
        // Skips notes without a curve and notes that end before or start after the visible beats.
        if (curveOf (n, mode)->empty() || n.start > last || n.start + n.len < first)
            continue;
        // Selected notes other than the active one are dimmed to 40 percent and show no points.
        const float a = active ? 1.0f : 0.4f;
        paintCurve (r, g, v, n, mode, a);
        if (active)
            paintPoints (r, g, c, v, n, mode);
        g.setColour (curveColour (mode).withAlpha (0.3f * a));
        g.fillRect (juce::Rectangle<float> (std::floor (r.beatToX (n.start)), v.getY(), 1.0f, v.getHeight()));
        g.fillRect (juce::Rectangle<float> (std::floor (r.beatToX (n.start + n.len)), v.getY(), 1.0f, v.getHeight()));
    }
    if (r.exprMarqueeActive)
    {
        const auto box = juce::Rectangle<float> (r.exprMarqueeStart, r.exprMarqueeEnd);
        g.setColour (juce::Colour (0x30fbbf24));
        g.fillRect (box);
        g.setColour (juce::Colour (0x90fbbf24));
        g.drawRect (box, 1.0f);
    }
    if (const auto* n = r.findRollNote (r.exprRangeNoteId); r.exprRangeShown && n != nullptr)
    {
        const float x0 = r.beatToX (n->start), w = r.beatToX (n->start + n->len) - x0;
        float xa = x0 + w * static_cast<float> (r.exprRangeStart), xb = x0 + w * static_cast<float> (r.exprRangeEnd);
        // The range's start may lie after its end; without the swap the rectangle's width would be
        // negative.
        if (xb < xa)
            std::swap (xa, xb);
        g.setColour (juce::Colour (0x18ff3333));
        g.fillRect (juce::Rectangle<float> (xa, v.getY(), xb - xa, v.getHeight()));
        g.setColour (juce::Colour (0x66ff3333));
        g.fillRect (juce::Rectangle<float> (xa, v.getY(), 1.0f, v.getHeight()));
        g.fillRect (juce::Rectangle<float> (xb, v.getY(), 1.0f, v.getHeight()));
    }
    if (! anySelected)
    {
        g.setFont (getRegularFont (12.0f));
        g.setColour (c.onSkin (0x80555555, 0x80b0bec5));
        g.drawText ("Select a note to edit expression", v, juce::Justification::centred, false);
    }
}
} // namespace vt::roll::expr
