/*
 * Paints a note that bends in pitch as a ribbon along its curve. The curve is first sampled into
 * screen points with their beats, and everything else is built from those samples: the body is
 * either a stroke of constant thickness or an outline whose width follows an expression curve. The
 * layers are then painted back to front, from shadows through selection tint and fill to the fine
 * lines. The note must have at least one pitch point, as sampling starts at the first.
 */
#include "pianoroll/view/NotePainter.h"

#include "pianoroll/view/NarrowFill.h"
#include "pianoroll/view/NoteShapes.h"

#include <algorithm>
#include <cmath>

namespace vt::roll
{
namespace
{
// The two vectors run in parallel: beats[i] is the beat at which centre[i] was taken, so width
// values can be looked up per point.
struct RibbonSamples
{
    std::vector<juce::Point<float>> centre;
    std::vector<double> beats;
};

/** The centre line of a pitch ribbon, over the visible part of the note only: the segment
    spacing is that of the whole note, but only the samples that can be seen are made. */
RibbonSamples sampleRibbon (const NoteData& n, const NoteFrame& f)
{
    RibbonSamples s;
    const double t0 = n.PP.front().t;
    // The line is inset by one pixel at both ends. A note from 100 to 300 px whose first point is
    // at t = 0 runs from 101 over a span of 198, which gives 49 segments.
    const double x0 = f.x + f.w * t0 + 1.0;
    const double span = f.xEnd - 1.0 - x0;
    // Written as a negation so that a NaN span is refused as well.
    if (! (span > 0.0))
        return s;
    const long long count = ribbonSegmentCount (span);
    const double step = span / static_cast<double> (count);
    const auto window = visibleSamples (x0, step, count, f.visLeft, f.visRight);
    if (window.first > window.last)
        return s;
    const auto size = static_cast<size_t> (window.last - window.first + 1);
    s.centre.reserve (size);
    s.beats.reserve (size);
    // i counts from the ribbon's start, not from the visible edge, so a sample keeps its place and
    // beat whichever part is in view.
    for (long long i = window.first; i <= window.last; ++i)
    {
        const double t = t0 + (1.0 - t0) * static_cast<double> (i) / static_cast<double> (count);
        const double beat = n.start + n.len * t;
        // Screen y grows downwards, so a raised pitch is subtracted: +2 in rows of 14 px lies 28
        // px above the centre.
        const double y = f.cy - f.rowH * n.pitchOffsetAt (beat);
        s.centre.emplace_back (static_cast<float> (x0 + static_cast<double> (i) * step), static_cast<float> (y));
        s.beats.push_back (beat);
    }
    return s;
}

// Needs at least two points, since the last one borrows the direction of the segment before it.
// For a line running right the normal points down the screen.
juce::Point<float> unitNormal (const std::vector<juce::Point<float>>& p, size_t i)
{
    const auto d = i + 1 < p.size() ? p[i + 1] - p[i] : p[i] - p[i - 1];
    float len = d.getDistanceFromOrigin();
    // Coinciding points would divide by zero; this way the normal comes out almost zero and the
    // point stays put.
    if (len < 0.001f)
        len = 1.0f;
    return { -d.y / len, d.x / len };
}

juce::Path polyline (const std::vector<juce::Point<float>>& p)
{
    juce::Path path;
    if (p.empty())
        return path;
    path.startNewSubPath (p.front());
    for (size_t i = 1; i < p.size(); ++i)
        path.lineTo (p[i]);
    return path;
}

std::vector<juce::Point<float>> offsetCurve (const std::vector<juce::Point<float>>& p, float offset)
{
    std::vector<juce::Point<float>> out;
    out.reserve (p.size());
    for (size_t i = 0; i < p.size(); ++i)
        out.push_back (p[i] + unitNormal (p, i) * offset);
    return out;
}

juce::Path widthFollowingBody (const NoteData& n, const NoteFrame& f, const RibbonSamples& s, int source)
{
    std::vector<float> v;
    v.reserve (s.beats.size());
    for (const double b : s.beats)
        v.push_back (n.len < 0.0001 ? 0.0f : static_cast<float> (expressionWidthValue (n, source, b)));
    const float per = s.centre.size() > 1 ? s.centre[1].x - s.centre[0].x : f.w;
    // Closely spaced samples are smoothed over roughly 10 px: a spacing of 4 px gives radius 2,
    // and 10 px or more gives no smoothing.
    if (per < 10.0f && per > 0.0f)
        smoothGaussian (v, std::clamp (static_cast<int> (10.0f / per), 1, 6));
    const float g = f.k * f.rowH * 1.4f;
    std::vector<juce::Point<float>> a, b;
    for (size_t i = 0; i < s.centre.size(); ++i)
    {
        // A value of 0 still leaves 2 % of the full thickness g, and 1 gives all of it. With k =
        // 0.35 and rows of 20 px, g is 9.8 px.
        const float half = ((g - 0.02f * g) * v[i] + 0.02f * g) / 2;
        const auto u = unitNormal (s.centre, i);
        a.push_back (s.centre[i] + u * half);
        b.push_back (s.centre[i] - u * half);
    }
    return makeSmoothEdgePath (a, b);
}
} // namespace

void paintPitchRibbon (juce::Graphics& g, const NoteData& n, const NoteFrame& f, int source)
{
    const auto s = sampleRibbon (n, f);
    if (s.centre.size() < 2)
        return;
    const bool widthFollows = hasExpressionWidth (n, source);
    const auto centre = polyline (s.centre);
    juce::Path body;
    if (widthFollows)
        body = widthFollowingBody (n, f, s, source);
    else
        juce::PathStrokeType (f.k * f.rowH, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath (body, centre);

    const float a = f.alpha;
    g.setColour (juce::Colours::black.withAlpha (0.22f * a));
    fillPathNarrow (g, body, juce::AffineTransform::translation (2.5f, 2.5f));
    g.setColour (juce::Colours::black.withAlpha (0.1f * a));
    fillPathNarrow (g, body, juce::AffineTransform::translation (4.0f, 4.0f));
    if (f.selected)
    {
        g.setColour (f.selection.withAlpha (0.2f * a));
        fillPathNarrow (g, body);
    }
    const auto bounds = body.getBounds();
    const juce::Rectangle<float> whole (f.x, bounds.getY(), f.w, bounds.getHeight());
    // The body covers just the sampled part, so expression colouring gets the whole note's
    // horizontal extent, which does not change with the view.
    setNoteBodyFill (g, n, f, n.exprCol != 0 ? whole : bounds, f.rowTop, f.rowTop + f.rowH);
    fillPathNarrow (g, body);

    const juce::PathStrokeType thin (1.0f);
    if (widthFollows)
    {
        g.setColour (juce::Colours::white.withAlpha (0.15f * a));
        strokePathNarrow (g, centre, juce::PathStrokeType (0.8f));
        return;
    }
    // The edge lines sit just inside the body, whose edge is at 0.5 of the thickness: for 7 px
    // they run 2.8 px from the centre. The negative offset is the upper, light one.
    const float offset = 0.4f * f.k * f.rowH;
    g.setColour (juce::Colours::white.withAlpha (0.3f * a));
    strokePathNarrow (g, polyline (offsetCurve (s.centre, -offset)),
                  juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colours::black.withAlpha (0.25f * a));
    strokePathNarrow (g, polyline (offsetCurve (s.centre, offset)), thin);
    g.setColour (juce::Colours::white.withAlpha (0.22f * a));
    strokePathNarrow (g, centre, thin);
    g.setColour (juce::Colours::white.withAlpha (0.1f * a));
    strokePathNarrow (g, body, thin);
}
} // namespace vt::roll
