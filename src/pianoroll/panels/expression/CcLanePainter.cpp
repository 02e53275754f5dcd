/*
 * Paints the shown CC lane from back to front: background and grid, then the curve, its
 * extensions, the points with their handles, and the selection box. Beats become x through
 * beatToX, and values become y through the lane's bounds. It reads the drag, selection and marquee
 * state kept on the editor to choose how each point looks. With no lane shown it draws nothing,
 * not even the background.
 */
#include "pianoroll/PianoRollEditor.h"

#include "services/Fonts.h"
#include "pianoroll/panels/expression/ExpressionPanel.h"
#include "pianoroll/panels/expression/LaneCurve.h"
#include "pianoroll/panels/expression/LaneMaths.h"
#include "pianoroll/panels/expression/PanelColours.h"
#include "pianoroll/panels/expression/PointDots.h"

#include <cmath>
#include <vector>

// The shown CC lane: its grid, the curve (LFO segments standing in where they cover), dashed
// extensions to the edges, and the points and handles near the visible range.

namespace vt::roll::expr
{
void paintCcLane (PianoRollEditor& r, juce::Graphics& g, const PanelLayout& l)
{
    const auto* lane = shownLane (r);
    if (lane == nullptr)
        return;
    const auto c = PanelColours::current();
    const auto v = l.value;
    const float ppb = r.getPixelsPerBeat();
    g.setColour (c.laneBackground());
    // The background spans the editor's full width and runs down to its bottom edge, beyond the
    // value area itself.
    g.fillRect (juce::Rectangle<float> (0.0f, v.getY(), static_cast<float> (r.getWidth()), static_cast<float> (r.getHeight()) - v.getY()));
    drawBeatLines (g, v, r.xToBeat (v.getX()), r.xToBeat (v.getRight()), ppb, r.tripletGrid, [&r] (double b) { return r.beatToX (b); },
                   c.raised, 0.15f);
    g.setFont (getRegularFont (9.0f));
    for (const int pc : { 25, 50, 75, 100 })
    {
        // Lane values run from 0 to 1, hence the division; the 50% line is drawn stronger as the
        // middle reference.
        const float y = r.laneValueToY (pc / 100.0);
        g.setColour (c.raised.withAlpha (pc == 50 ? 0.6f : 0.4f));
        g.fillRect (juce::Rectangle<float> (v.getX(), y, v.getWidth(), 1.0f));
        drawValueLabel (g, juce::String (pc) + "%", y, static_cast<float> (r.keyboardWidth), c.border);
    }
    drawZeroZone (g, v, c.raised);

    // The grid and labels are already drawn, so the clip affects only what follows; the saved
    // state is restored on return.
    const juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (v.toNearestInt());
    const auto col = juce::Colour (lane->color);
    const auto& pts = lane->CCP;
    // One eleventh of the height above the bottom: a 110 px area puts it 10 px up.
    const float y0 = v.getBottom() - v.getHeight() * 0.09090909f;
    // The lane's value mapping, its bounds taken once for thousands of points.
    const auto laneBounds = r.getVelocityLaneBounds();
    const float laneBottom = laneBounds.getBottom(), laneHeight = laneBounds.getHeight();
    // A lone point has no curve to sample, so its value is drawn as a flat line across the whole
    // area.
    if (pts.size() == 1)
    {
        g.setColour (col.withAlpha (0.4f));
        g.fillRect (juce::Rectangle<float> (v.getX(), r.laneValueToY (pts.front().value), v.getWidth(), 1.0f));
    }
    else if (pts.size() >= 2)
    {
        const double S = pts.front().t, U = pts.back().t;
        const float xs = r.beatToX (S), xu = r.beatToX (U);
        // One sample for every two pixels of curve, and at least two: 1000 px gives n = 500.
        const int n = std::max (2, static_cast<int> ((xu - xs) * 0.5f));
        // Samples outside the value area (beyond one on each side) are not taken.
        const float span = std::max (1.0e-6f, xu - xs);
        // With the curve from x = -400 to 600, n = 500 and a visible area from 100 to 500, i0 is
        // 250 - 1 = 249 and i1 is 450 + 1 = 451. That takes 203 samples instead of 501. The clamp
        // holds both indices on the curve when it lies partly or wholly out of view.
        const int i0 = std::clamp (static_cast<int> (std::floor ((v.getX() - xs) / span * static_cast<float> (n))) - 1, 0, n);
        const int i1 = std::clamp (static_cast<int> (std::ceil ((v.getRight() - xs) / span * static_cast<float> (n))) + 1, 0, n);
        std::vector<juce::Point<float>> samples;
        samples.reserve (static_cast<size_t> (i1 - i0 + 1));
        for (int i = i0; i <= i1; ++i)
        {
            // Multiplying by i before dividing by n keeps the arithmetic in double; i / n alone
            // would be an integer division.
            const double b = S + (U - S) * i / n;
            samples.push_back ({ r.beatToX (b), valueToLaneY (lane->valueAt (b), laneBottom, laneHeight) });
        }
        paintLaneCurve (g, samples, y0, v.toNearestInt(), col);
    }
    if (! pts.empty())
    {
        const float dashes[] = { 4.0f, 3.0f };
        g.setColour (col.withAlpha (0.3f));
        const auto firstAt = juce::Point<float> (r.beatToX (pts.front().t), r.laneValueToY (pts.front().value));
        const auto lastAt = juce::Point<float> (r.beatToX (pts.back().t), r.laneValueToY (pts.back().value));
        // An extension is drawn only where the curve stops short of that edge. A lone point can
        // get one on both sides.
        if (firstAt.x > v.getX())
            g.drawDashedLine ({ v.getX(), firstAt.y, firstAt.x, firstAt.y }, dashes, 2, 1.0f);
        if (lastAt.x < v.getRight())
            g.drawDashedLine ({ lastAt.x, lastAt.y, v.getRight(), lastAt.y }, dashes, 2, 1.0f);
    }

    const float h = v.getHeight();
    auto& dots = r.ccPointDots;
    for (size_t i = 0; i < pts.size(); ++i)
    {
        const auto& p = pts[i];
        const juce::Point<float> at (r.beatToX (p.t), valueToLaneY (p.value, laneBottom, laneHeight));
        // The 10 px margin covers the largest dot, whose halo has a radius of 9, so points don't
        // pop at the edges. A skipped point's handles are skipped with it.
        if (at.x < v.getX() - 10.0f || at.x > v.getRight() + 10.0f)
            continue;
        if (p.hix != 0.0 || p.hiy != 0.0)
            drawHandle (g, at, { at.x + static_cast<float> (p.hix) * ppb, at.y - static_cast<float> (p.hiy) * h }, col);
        if (p.hox != 0.0 || p.hoy != 0.0)
            drawHandle (g, at, { at.x + static_cast<float> (p.hox) * ppb, at.y - static_cast<float> (p.hoy) * h }, col);
        // The lane id is compared as well as the index, since the same index exists in other
        // lanes.
        const bool dragged = r.ccPointDragging && r.ccDragLaneId == lane->id && r.ccDragPointIndex == static_cast<int> (i);
        const bool selected = r.ccSelectionLaneId == lane->id && r.ccSelectedPoints.count (static_cast<int> (i)) > 0;
        const float e = dragged ? 6.0f : 4.5f;
        if (dragged)
        {
            g.setColour (col.withAlpha (76.0f / 255.0f));
            // Drawn before the dot so that the dot covers its centre.
            g.fillEllipse (at.x - e - 3.0f, at.y - e - 3.0f, 2.0f * (e + 3.0f), 2.0f * (e + 3.0f));
        }
        const float ring = selected ? 1.0f : 0.5f;
        // Selection wins over dragging for the colours, while a dragged point keeps its larger
        // size and halo either way.
        if (selected)
            paintPointDot (g, at, e, ring, juce::Colour (0xfffbbf24).withAlpha (230.0f / 255.0f), juce::Colour (0xfffbbf24));
        else if (dragged)
            paintPointDot (g, at, e, ring, c.onSkin (0xff111111, 0xfff1f5f9), col);
        else
            dots.draw (g, at, e, ring, c.onSkin (0xff111111, 0xfff1f5f9), col.withAlpha (0.9f));
    }
    if (r.ccMarqueeActive)
    {
        // Building the rectangle from two corners puts them in order, so the box is right
        // whichever way it was dragged.
        const auto box = juce::Rectangle<float> (r.ccMarqueeStart, r.ccMarqueeEnd);
        g.setColour (juce::Colour (0x30fbbf24));
        g.fillRect (box);
        g.setColour (juce::Colour (0x90fbbf24));
        g.drawRect (box, 1.0f);
    }
}
} // namespace vt::roll::expr
