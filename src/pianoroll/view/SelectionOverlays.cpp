/*
 * Draws what the editor lays over the grid while selecting and cutting: the marquee, the dashed
 * boxes with handles round selected notes or pitch points, and the cut line. Both boxes take the
 * same path: the selection's bounds in beats and pitches are turned into pixels by the editor's
 * geometry, clamped to the visible grid, then drawn with the shared dash and handle helpers. Each
 * painter checks the tool and selection state itself and returns without drawing when its overlay
 * doesn't apply.
 */
#include "pianoroll/PianoRollEditor.h"

#include "pianoroll/view/SelectionBounds.h"

#include <cmath>

namespace
{
/** 1-px dashes of 5 every 10 px along each edge; the last dash is cut at the corner. */
void dashedBox (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c)
{
    g.setColour (c);
    for (float x = r.getX(); x < r.getRight(); x += 10.0f)
    {
        // On an edge 12 px long the dashes start at 0 and 10, and the second is cut to 2 px.
        const float w = std::min (5.0f, r.getRight() - x);
        g.fillRect (x, std::floor (r.getY()), w, 1.0f);
        g.fillRect (x, std::floor (r.getBottom()), w, 1.0f);
    }
    for (float y = r.getY(); y < r.getBottom(); y += 10.0f)
    {
        const float h = std::min (5.0f, r.getBottom() - y);
        g.fillRect (std::floor (r.getX()), y, 1.0f, h);
        g.fillRect (std::floor (r.getRight()), y, 1.0f, h);
    }
}

/** Corners and edge midpoints, clockwise from the top left. */
std::array<juce::Point<float>, 8> handlePoints (juce::Rectangle<float> r)
{
    const float cx = r.getCentreX(), cy = r.getCentreY();
    return { { { r.getX(), r.getY() }, { cx, r.getY() }, { r.getRight(), r.getY() }, { r.getRight(), cy },
               { r.getRight(), r.getBottom() }, { cx, r.getBottom() }, { r.getX(), r.getBottom() }, { r.getX(), cy } } };
}

void handles (juce::Graphics& g, juce::Rectangle<float> box, juce::Rectangle<float> visible, float size, juce::Colour outline)
{
    // Handles are centred on their points, so one up to half its size outside the grid still shows
    // in part and is drawn.
    const float slack = size / 2.0f;
    for (const auto p : handlePoints (box))
    {
        if (p.x < visible.getX() - slack || p.x > visible.getRight() + slack || p.y < visible.getY() - slack || p.y > visible.getBottom() + slack)
            continue;
        const auto h = juce::Rectangle<float> (size, size).withCentre (p);
        g.setColour (juce::Colours::white);
        g.fillRect (h);
        g.setColour (outline);
        g.drawRect (h, 1.0f);
    }
}
} // namespace

juce::Rectangle<float> PianoRollEditor::visibleGridArea() const
{
    // The grid ends where the expression panel begins, so the panel's height comes off the bottom.
    const float gb = static_cast<float> (getHeight()) - getExprPanelTotalHeight();
    return { static_cast<float> (keyboardWidth), static_cast<float> (gridTop), static_cast<float> (getWidth() - keyboardWidth),
             gb - static_cast<float> (gridTop) };
}

void PianoRollEditor::paintMarquee (juce::Graphics& g)
{
    if (! marqueeActive)
        return;
    // Built from two opposite corners in either order, so a drag up or to the left gives a proper
    // rectangle too.
    const auto r = juce::Rectangle<float> (marqueeStart, marqueeEnd);
    g.setColour (juce::Colour (0x2052a0ff));
    g.fillRect (r);
    g.setColour (juce::Colour (0xaa52a0ff));
    g.drawRect (r, 1.5f);
}

void PianoRollEditor::paintNotesSelectionBox (juce::Graphics& g)
{
    // With the pencil this box needs noteBoxMode, which is the very mode that turns the points'
    // box off, so the two don't overlap.
    const bool toolShows = currentTool == Tool::select || currentTool == Tool::stamp || (currentTool == Tool::pencil && noteBoxMode);
    if (selectedNoteIds.empty() || marqueeActive || ! toolShows)
        return;
    const auto b = vt::roll::selectedNotesBounds (notes, selectedNoteIds);
    if (! b)
        return;
    const auto geo = getGeometry();
    const auto visible = visibleGridArea();
    const float rh = geo.rowHeight();
    const float left = std::max (visible.getX(), geo.beatToX (b->minBeat));
    const float right = std::min (visible.getRight(), geo.beatToX (b->maxBeat));
    // The two offsets add up to 0.35 of a row above the highest pitch, and below they give 0.35
    // under the lowest. With 20-px rows an unbent single note gets a box 14 px high.
    const float top = std::max (visible.getY(), geo.continuousPitchToY (b->maxPitch) - 0.5f * rh + 0.15f * rh);
    const float bottom = std::min (visible.getBottom(), geo.continuousPitchToY (b->minPitch) - 0.5f * rh + 0.85f * rh);
    // Clamping makes the edges meet or cross when the selection lies wholly outside the grid.
    if (! (left < right) || ! (top < bottom))
        return;
    const juce::Rectangle<float> box (left, top, right - left, bottom - top);
    dashedBox (g, box, juce::Colour (0xcc52a0ff));
    // Handles sit on the selection's true edges, so an edge scrolled out of view loses its handles.
    const auto full = juce::Rectangle<float>::leftTopRightBottom (geo.beatToX (b->minBeat), geo.continuousPitchToY (b->maxPitch) - 0.35f * rh,
                                                                   geo.beatToX (b->maxBeat), geo.continuousPitchToY (b->minPitch) + 0.35f * rh);
    handles (g, full, visible, 8.0f, juce::Colour (0xff52a0ff));
}

void PianoRollEditor::paintPointsSelectionBox (juce::Graphics& g)
{
    // One or two selected points get no box.
    if (! (currentTool == Tool::pencil || currentTool == Tool::point) || selectedPoints.size() < 3 || noteBoxMode)
        return;
    const auto b = vt::roll::selectedPointsBounds (notes, selectedPoints);
    if (! b)
        return;
    const auto geo = getGeometry();
    const auto visible = visibleGridArea();
    const float rh = geo.rowHeight();
    // A tenth of a beat on either side keeps points that share one beat from giving a box without
    // width.
    const float left = std::max (visible.getX(), geo.beatToX (b->minBeat - 0.1));
    const float right = std::min (visible.getRight(), geo.beatToX (b->maxBeat + 0.1));
    const float top = std::max (visible.getY(), geo.continuousPitchToY (b->maxPitch) - 0.3f * rh);
    const float bottom = std::min (visible.getBottom(), geo.continuousPitchToY (b->minPitch) + 0.3f * rh);
    if (! (left < right) || ! (top < bottom))
        return;
    auto box = juce::Rectangle<float> (left, top, right - left, bottom - top);
    // When zoomed far out the box is widened about its centre to 12 px, so that its handles and
    // the centre mark have some room. The height is treated the same way.
    if (box.getWidth() < 12.0f)
        box = box.withSizeKeepingCentre (12.0f, box.getHeight());
    if (box.getHeight() < 12.0f)
        box = box.withSizeKeepingCentre (box.getWidth(), 12.0f);
    dashedBox (g, box, juce::Colour (0xcce040fb));
    g.setColour (juce::Colour (0x10e040fb));
    g.fillRect (box);
    // Unlike the notes' box, the handles follow the clamped box, so they gather at the grid's
    // border when the selection runs past it.
    handles (g, box, visible, 7.0f, juce::Colour (0xffe040fb));

    // The centre mark is a 14-px disc, a white cross with 5-px arms and a 4-px dot, painted in
    // that order so that each lies on top of the last.
    const auto c = box.getCentre();
    if (! visible.contains (c))
        return;
    g.setColour (juce::Colour (0x40e040fb));
    g.fillEllipse (juce::Rectangle<float> (14.0f, 14.0f).withCentre (c));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xe6));
    g.drawLine (c.x - 5.0f, c.y, c.x + 5.0f, c.y, 1.5f);
    g.drawLine (c.x, c.y - 5.0f, c.x, c.y + 5.0f, 1.5f);
    g.setColour (juce::Colour (0xffe040fb));
    g.fillEllipse (juce::Rectangle<float> (4.0f, 4.0f).withCentre (c));
}

void PianoRollEditor::paintCutLine (juce::Graphics& g)
{
    // A line shorter than 3 px is not shown, so a press that has barely moved draws nothing.
    if (! cutLineActive || cutLineStart.getDistanceFrom (cutLineEnd) < 3.0f)
        return;
    const float dashes[] = { 6.0f, 4.0f };
    g.setColour (juce::Colour (0x73ff3333));
    // The 2 is the number of entries in the dash array: 6 px drawn, 4 px left open.
    g.drawDashedLine ({ cutLineStart, cutLineEnd }, dashes, 2, 1.0f);
}
