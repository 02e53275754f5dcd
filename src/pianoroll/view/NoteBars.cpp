/*
 * Draws a note's body as a bar, either at a fixed height or with a thickness that follows one of
 * its expressions over time. Both painters limit their work to the visible stretch, yet give an
 * expression gradient the note's full extent, so its colours keep their place while the view
 * scrolls. setNoteBodyFill chooses the fill for both and replaces the current one, so it has to
 * run after the shadow and selection are drawn and right before the body is filled.
 */
#include "pianoroll/view/NotePainter.h"

#include "pianoroll/view/NoteShapes.h"

#include <algorithm>
#include <cmath>

namespace vt::roll
{
juce::Colour noteSelectionColour (const NoteData& n, juce::Colour skinHighlight)
{
    if (! n.customColours)
        return skinHighlight;
    const auto a = juce::Colour (n.colA);
    return a.brighter (0.55f).withSaturation (0.6f).withAlpha (a.getAlpha());
}

bool hasExpressionWidth (const NoteData& n, int source) noexcept
{
    // Sources are 1 pressure, 2 slide and 3 pan; any other number means no width source.
    if (source < 1 || source > 3)
        return false;
    // An edited curve counts only with two points or more; otherwise an LFO segment can still
    // qualify the note.
    const bool edited = source == 1 ? n.prEd : source == 2 ? n.slEd : n.paEd;
    const auto& curve = source == 1 ? n.PressP : source == 2 ? n.SlideP : n.PanP;
    if (edited && curve.size() >= 2)
        return true;
    // Segment types count from 0 and sources from 1, so source 2 (slide) matches type 1.
    return std::any_of (n.ExprLFO.begin(), n.ExprLFO.end(),
                        [source] (const ExprLfoSegment& s) { return static_cast<int> (s.type) == source - 1 && ! s.EAP.empty(); });
}

double expressionWidthValue (const NoteData& n, int source, double beat) noexcept
{
    const double v = source == 1 ? n.pressureAt (beat) : source == 2 ? n.slideAt (beat) : n.panAt (beat);
    // clamp would let NaN through, so a non-finite value is turned into 0 first.
    return std::isfinite (v) ? std::clamp (v, 0.0, 1.0) : 0.0;
}

void setNoteBodyFill (juce::Graphics& g, const NoteData& n, const NoteFrame& f, juce::Rectangle<float> bounds,
                      float top, float bottom)
{
    // The order sets the priority: expression gradient, selection, the note's own colours, then
    // the outline-to-body default. An expression colour therefore hides the selection colour in
    // the body.
    if (n.exprCol != 0 && f.gradients != nullptr)
        g.setGradientFill (makeNoteGradient (n, bounds, *f.gradients));
    else if (f.selected)
        g.setColour (f.selection.withAlpha (f.alpha));
    else if (n.customColours)
    {
        const auto a = juce::Colour (n.colA).withAlpha (f.alpha);
        const auto b = juce::Colour (n.colB).withAlpha (f.alpha);
        if (n.colA == n.colB)
            g.setColour (a);
        else
            g.setGradientFill (juce::ColourGradient (a, bounds.getX(), top, b, bounds.getX(), bottom, false));
    }
    else
        g.setGradientFill (juce::ColourGradient (f.outline.withAlpha (f.alpha), bounds.getX(), top,
                                                 f.body.withAlpha (f.alpha), bounds.getX(), bottom, false));
}

namespace
{
/** The note's drawn span clipped to what may be seen, so that a note thousands of pixels
    wide costs no more than one as wide as the screen. */
juce::Range<float> visibleSpan (const NoteFrame& f) noexcept
{
    // For a note wholly out of view the end would fall before the start; juce::Range then makes
    // the span empty.
    return { std::max (f.x, f.visLeft), std::min (f.xEnd, f.visRight) };
}
} // namespace

void paintPlainBar (juce::Graphics& g, const NoteData& n, const NoteFrame& f)
{
    const auto black = juce::Colours::black;
    const float a = f.alpha;
    // Rounded rectangles far wider than the screen are clipped to it (with room for the
    // rounded ends to stay off-screen).
    const float left = std::max (f.x, f.visLeft - 20.0f);
    const float right = std::min (f.xEnd, f.visRight + 20.0f);
    // May be small or negative for short or hidden notes, hence the max with 0 in the sizes below.
    const float w = right - left;
    g.setColour (black.withAlpha (0.22f * a));
    g.fillRoundedRectangle (left + 3, f.rowTop + 3, std::max (0.0f, w - 1), std::max (0.0f, f.rowH - 1), 4.0f);
    g.setColour (black.withAlpha (0.12f * a));
    g.fillRoundedRectangle (left + 3, f.rowTop + 3, std::max (0.0f, w + 2), std::max (0.0f, f.rowH + 2), 6.0f);
    const juce::Rectangle<float> body (left + 2, f.rowTop + 2, std::max (0.0f, w - 4), std::max (0.0f, f.rowH - 4));
    if (f.selected)
    {
        g.setColour (f.selection.withAlpha (0.3f * a));
        g.fillRoundedRectangle (left, f.rowTop, w, f.rowH, 4.0f);
    }
    // The expression gradient runs over the whole note, not the clipped part.
    const juce::Rectangle<float> whole (f.x + 2, body.getY(), std::max (0.0f, f.w - 4), body.getHeight());
    // Must follow the selection fill above, which sets a colour of its own.
    setNoteBodyFill (g, n, f, whole, body.getY(), body.getBottom());
    g.fillRoundedRectangle (body, 3.0f);
    const float l0 = left + 4, l1 = right - 4;
    // The light top edge and dark bottom edge are inset by 4 on both sides, so they appear only on
    // bars wider than 8 pixels.
    if (l1 > l0)
    {
        g.setColour (juce::Colours::white.withAlpha (0.3f * a));
        g.fillRect (juce::Rectangle<float> (l0, f.rowTop + 2, l1 - l0, 1.0f));
        g.setColour (black.withAlpha (0.25f * a));
        g.fillRect (juce::Rectangle<float> (l0, f.rowTop + f.rowH - 3, l1 - l0, 1.0f));
    }
}

void paintExpressionBar (juce::Graphics& g, const NoteData& n, const NoteFrame& f, int source)
{
    // Samples cover the visible part only; their density follows the visible width.
    const auto span = visibleSpan (f);
    // Visible part as fractions of the note: with 1000 pixels of note and 250 to 500 in view, ta
    // is 0.25 and tb 0.5.
    const double ta = std::clamp ((span.getStart() - f.x) / f.w, 0.0f, 1.0f);
    const double tb = std::clamp ((span.getEnd() - f.x) / f.w, 0.0f, 1.0f);
    if (tb <= ta)
        return;
    const float wv = static_cast<float> (f.w * (tb - ta));
    const int count = expressionBarSampleCount (f.rowH, wv);
    // count intervals need count + 1 values, so both ends of the visible part are sampled.
    std::vector<float> v (static_cast<size_t> (count) + 1);
    for (int k = 0; k <= count; ++k)
        v[static_cast<size_t> (k)] = static_cast<float> (
            expressionWidthValue (n, source, n.start + n.len * (ta + (tb - ta) * k / count)));
    const float per = wv / static_cast<float> (count);
    // Closer samples get a wider smoothing radius: 4 pixels apart gives 2, under 1.7 gives the
    // limit of 6, and 10 or more gives 0.
    int r = per < 10.0f ? std::clamp (static_cast<int> (10.0f / per), 1, 6) : 0;
    // Tall rows raise the radius to at least 1, up to 4; a row of 60 asks for 2.
    if (f.rowH > 30.0f)
        r = std::max (r, std::clamp (static_cast<int> (f.rowH / 25.0f), 1, 4));
    smoothGaussian (v, r);

    std::vector<juce::Point<float>> top, bottom;
    top.reserve (v.size());
    bottom.reserve (v.size());
    for (int k = 0; k <= count; ++k)
    {
        const float xk = f.x + 2 + (f.w - 4) * static_cast<float> (ta + (tb - ta) * k / count);
        // Half the thickness. For a row of 24 the full thickness runs from 0.48 at value 0, so the
        // bar never vanishes, to 30 at value 1, which reaches past the row.
        const float h = (((f.rowH - 4) * 1.5f - 0.02f * f.rowH) * v[static_cast<size_t> (k)] + 0.02f * f.rowH) / 2;
        top.emplace_back (xk, f.cy - h);
        bottom.emplace_back (xk, f.cy + h);
    }
    const auto outline = makeSmoothEdgePath (top, bottom);
    g.setColour (juce::Colours::black.withAlpha (0.18f * f.alpha));
    g.fillPath (outline, juce::AffineTransform::translation (2.0f, 2.0f));
    const auto bounds = outline.getBounds();
    if (f.selected)
    {
        g.setColour (f.selection.withAlpha (0.2f * f.alpha));
        g.fillPath (outline);
    }
    const juce::Rectangle<float> whole (f.x, bounds.getY(), f.w, bounds.getHeight());
    // Only the expression gradient runs along x and needs the whole note; the other fills are
    // plain or vertical, so the outline's bounds are enough.
    setNoteBodyFill (g, n, f, n.exprCol != 0 ? whole : bounds, bounds.getY(), bounds.getBottom());
    g.fillPath (outline);
}
} // namespace vt::roll
