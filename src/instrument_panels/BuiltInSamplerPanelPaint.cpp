/*
 * Draws the sampler's panel and, in the same pass, records where its parts ended up, so that later
 * input can be matched against what is on screen. Control runs from paint to the header, which
 * computes the layout the later steps read, then to the waveform with its markers, and last to the
 * sample row, envelope and filter. Selectors and knobs append their areas as they are drawn, so
 * the two lists must be emptied before the first of them. The waveform step clamps the view before
 * the markers turn frames into x positions with it. Sampler values are read afresh on each pass.
 */
#include "instrument_panels/BuiltInSamplerPanel.h"

#include "services/Fonts.h"
#include "services/SkinManager.h"
#include "instrument_panels/PanelGraphs.h"
#include "instrument_panels/PanelPainting.h"
#include "instrument_panels/PanelScroll.h"
#include "instrument_panels/PanelText.h"
#include "instrument_panels/SamplerControls.h"
#include "instruments/sampler/BuiltInSampler.h"

#include <cmath>

using namespace vt::panels;

namespace
{
// The skin is asked at each use and nothing of it is kept here, so a changed accent or text colour
// shows with the next paint.
const SkinManager& skin() { return SkinManager::getInstance(); }
juce::Colour accent() { return juce::Colour (skin().getAccentColour()); }

// Draws the rounded box behind a graph with a small caption in its top right corner. labelW must
// fit the caption at this font: the text is right-aligned and ends 4 px before the edge, so a box
// whose right edge is at 300 with a labelW of 42 has its caption between 254 and 296. Callers draw
// their curve afterwards, so the curve lies over the caption.
void graphBox (juce::Graphics& g, juce::Rectangle<float> r, juce::uint32 fill, juce::uint32 outline, const char* label, juce::uint32 labelColour, float labelW)
{
    g.setColour (juce::Colour (fill));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (juce::Colour (outline));
    g.drawRoundedRectangle (r, 4.0f, 1.0f);
    g.setColour (juce::Colour (labelColour));
    g.setFont (getSemiBoldFont (7.0f));
    g.drawText (label, juce::Rectangle<float> (r.getRight() - labelW - 4.0f, r.getY() + 3.0f, labelW, 10.0f), juce::Justification::centredRight, true);
}
} // namespace

// Paints from back to front and leaves early in two cases: without a sampler, and while a file is
// dragged over the panel. Both leave controlsPainted false, because it is set again only on the
// last line.
void BuiltInSamplerPanel::paint (juce::Graphics& g)
{
    // Started only when stopped: a startTimer on each paint would put a resting timer back to its
    // short period and restart its countdown.
    if (! isTimerRunning())
        startTimer (timerIntervalMs);
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    controlsPainted = false;
    // From here on the sampler is dereferenced without further checks, here and in the paint
    // methods called below, so this return has to stay ahead of them.
    if (sampler == nullptr)
    {
        paintPanelFrame (g, w, h);
        return;
    }
    // The offset is brought into range before the backdrop and the layout use it, so both move by
    // the same amount even after the panel was resized.
    const float contentH = samplerPanelContentHeight (h);
    scroll = clampPanelScroll (scroll, h, contentH);
    {
        // The backdrop is the content's, unscrolled: frame and cards move with the scroll.
        const juce::Graphics::ScopedSaveState unscrolled (g);
        g.setOrigin ({ 0, -scroll });
        // What is drawn in this callback follows from the panel's size and nothing else. Sampler
        // values, hit areas and the scroll offset must stay out of it, since the scroll is already
        // applied by the origin set above.
        backdrop.paint (g, getWidth(), static_cast<int> (contentH), [&] (juce::Graphics& bg) {
            paintPanelFrame (bg, w, contentH);
            // The section cards depend on the size alone; the layout comes with the header.
            const auto l = layoutSamplerPanel (w, contentH, 0.0f, 0.0f);
            paintSectionCard (bg, l.envelopeSection, juce::Colour (0xff2a2210));
            paintSectionCard (bg, l.filterSection, juce::Colour (0xff162840));
        });
    }
    // paintSelector and paintKnob append to these lists, so without clearing them each paint would
    // add a second set of areas, some at old scroll positions. Cleared before the drop highlight's
    // return, they stay empty while the controls are not drawn.
    selectorHits.clear();
    knobHits.clear();
    // Has to run before anything below: it assigns layout, and the rectangles used from here on
    // are read from it.
    paintHeader (g);

    const auto view = layout.waveform;
    g.setColour (juce::Colour (0xff080c12));
    g.fillRoundedRectangle (view, 6.0f);
    // During a drag the highlight takes the place of the waveform and of the sections below it.
    // The marker areas are emptied as well, so no marker that is not drawn keeps a rectangle.
    if (dropHighlight)
    {
        g.setColour (accent().withAlpha (0.15f));
        g.fillRoundedRectangle (view, 6.0f);
        g.setColour (accent());
        g.drawRoundedRectangle (view, 6.0f, 2.0f);
        g.setFont (getSemiBoldFont (14.0f));
        g.drawText ("Drop sample here", view, juce::Justification::centred, true);
        markers = {};
        paintPanelScrollThumb (g, w, h, layout.contentHeight, layout.scroll);
        return;
    }
    g.setColour (juce::Colour (0xff1e293b));
    g.drawRoundedRectangle (view, 6.0f, 1.0f);
    const auto* sample = sampler->getCurrentSample();
    // Both the stated length and the buffer are checked, because paintWaveform works with the
    // smaller of the two. A sample that states 100 frames but has an empty buffer gets the
    // invitation text here.
    if (sample == nullptr || sample->length < 1 || sample->data.getNumSamples() < 1)
    {
        markers = {};
        g.setColour (juce::Colour (skin().getSecondaryTextColour()));
        g.setFont (getRegularFont (13.0f));
        g.drawText ("Drag & drop a sample here, or click LOAD", view, juce::Justification::centred, true);
    }
    else
        paintWaveform (g, view, *sample);

    if (sampler->sampleLoaded())
    {
        g.setColour (juce::Colour (skin().getDimTextColour()));
        g.setFont (getRegularFont (8.5f));
        g.drawText ("Hold Shift to snap to zero crossing  |  Scroll to zoom", layout.hint, juce::Justification::centred, true);
    }
    paintSampleRow (g);
    paintEnvelopeSection (g);
    paintFilterSection (g);
    // Drawn after the sections so that the thumb lies on top of them.
    paintPanelScrollThumb (g, w, h, layout.contentHeight, layout.scroll);
    controlsPainted = true;
}

// Draws the title first because the layout needs to know where it ends, then computes the layout
// and draws the rest of the header from it.
void BuiltInSamplerPanel::paintHeader (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth());
    float titleEnd = 0.0f;
    {
        // The title is drawn in unscrolled coordinates under a shifted origin. The layout's
        // rectangles already include the scroll, so the shift must end with this block; otherwise
        // LOAD, the name and the switches would be moved twice.
        const juce::Graphics::ScopedSaveState scrolled (g);
        g.setOrigin ({ 0, -scroll });
        titleEnd = paintPanelHeader (g, w, " Sampler");
    }
    // Depends on titleEnd from just above and on the clamped scroll from paint. The two measured
    // text widths are passed in, so the layout follows the fonts in use.
    layout = layoutSamplerPanel (w, static_cast<float> (getHeight()), titleEnd, getSemiBoldFont (13.0f).getStringWidthFloat ("FILTER"), scroll);

    const auto& load = layout.loadButton;
    g.setColour (accent().withAlpha (static_cast<juce::uint8> (0x33)));
    g.fillRoundedRectangle (load, 4.0f);
    g.setColour (accent().withAlpha (static_cast<juce::uint8> (0x99)));
    g.drawRoundedRectangle (load, 4.0f, 1.0f);
    g.setColour (accent());
    g.setFont (getSemiBoldFont (10.0f));
    g.drawText ("LOAD", load, juce::Justification::centred, false);

    // A refused or failed load says so where the name goes, until the next load succeeds; so
    // does a loaded state whose file could not be read, while the sampler has no sample.
    const auto problem = loadMessage.isEmpty() && fileProblem && ! sampler->hasSample() ? fileProblem() : juce::String();
    // The panel's own load message wins over fileProblem. The callback is tested before it is
    // called, because calling an empty std::function throws.
    if (loadMessage.isNotEmpty() || problem.isNotEmpty())
    {
        shownName = loadMessage.isNotEmpty() ? loadMessage : problem;
        g.setColour (juce::Colour (0xfff87171));
    }
    else if (sampler->sampleLoaded())
    {
        shownName = sampler->getSampleName();
        g.setColour (juce::Colour (skin().getTextColour()));
    }
    else
    {
        shownName = "No sample loaded";
        g.setColour (juce::Colour (skin().getSecondaryTextColour()));
    }
    g.setFont (getRegularFont (12.0f));
    g.drawText (shownName, layout.sampleName, juce::Justification::centredLeft, true);

    paintSwitchBox (g, layout.synthSwitch, "Synth", false);
    paintSwitchBox (g, layout.samplerSwitch, "Sampler", true);
}

// Draws the visible part of the first channel as one minimum and maximum per pixel column, then
// the markers over it. It writes the clamped view back to the member, which paintMarkers and
// paintLoopRegion rely on.
void BuiltInSamplerPanel::paintWaveform (juce::Graphics& g, juce::Rectangle<float> area, const SamplerSample& sample)
{
    // The smaller of the stated length and the buffer's size, so that no read goes past the end of
    // the buffer.
    const int length = std::min (sample.length, sample.data.getNumSamples());
    // The view never spans more than the sample, even after a shorter sample replaced a longer one.
    view = clampView (view, length);
    const int span = viewSpan (view, length);
    const int width = static_cast<int> (area.getWidth());
    if (span < 1 || width < 1)
        return;
    const float* data = sample.data.getReadPointer (0);
    // Built again only when the data pointer or the length differs from what it was built from;
    // zooming and panning reuse it.
    if (! overview.isBuiltFrom (data, length))
        overview = WaveformOverview (data, length);
    const auto columns = waveformColumns (data, length, view.start, span, width, &overview);
    // A peak of 1.0 reaches 45 percent of the height from the centre line. In an area 200 px high
    // that is 90 px up or down, which leaves 10 px free at each edge.
    const float centre = area.getCentreY(), scale = 0.45f * area.getHeight();
    juce::Path top, bottom;
    // Two separate outlines, one along the maxima and one along the minima. Each starts and ends
    // on the centre line, so closing it fills the space between the curve and that line.
    top.startNewSubPath (area.getX(), centre);
    bottom.startNewSubPath (area.getX(), centre);
    for (int i = 0; i < width; ++i)
    {
        const float x = area.getX() + static_cast<float> (i);
        // Screen y grows downwards, so the value is subtracted: positive samples go above the
        // centre, negative ones below.
        top.lineTo (x, centre - columns[static_cast<size_t> (i)].max * scale);
        bottom.lineTo (x, centre - columns[static_cast<size_t> (i)].min * scale);
    }
    top.lineTo (area.getRight(), centre);
    bottom.lineTo (area.getRight(), centre);
    top.closeSubPath();
    bottom.closeSubPath();
    const auto a = accent();
    g.setColour (a.withAlpha (static_cast<juce::uint8> (0x40)));
    g.fillPath (top);
    g.fillPath (bottom);
    g.setColour (a.withAlpha (static_cast<juce::uint8> (0xb2)));
    g.strokePath (top, juce::PathStrokeType (1.0f));
    g.strokePath (bottom, juce::PathStrokeType (1.0f));
    g.setColour (a.withAlpha (static_cast<juce::uint8> (0x26)));
    g.fillRect (area.getX(), centre - 0.25f, area.getWidth(), 0.5f);
    paintMarkers (g, area, sample);
}

// Shades what lies outside the play range, draws the start and end markers and their grab strips,
// then the loop and the root note badge. It expects a view already clamped to the sample.
void BuiltInSamplerPanel::paintMarkers (juce::Graphics& g, juce::Rectangle<float> area, const SamplerSample& sample)
{
    const int length = sample.length;
    const auto region = sample.getRegion();
    // When zoomed in, a frame outside the view gives an x outside the area. That is why the fills
    // below are clamped and the lines are tested with inside first.
    const auto xOf = [&] (double frame) { return area.getX() + xOfFrame (view, length, frame, area.getWidth()); };
    const auto inside = [&] (float x) { return x >= area.getX() && x <= area.getRight(); };
    // A strip 10 px wide and as high as the waveform, centred on the marker, because the drawn
    // line is only 2 px wide. It follows the marker's position even where the line itself is out
    // of view.
    const auto grab = [&] (float x) { return juce::Rectangle<float> (x - 5.0f, area.getY(), 10.0f, area.getHeight()); };
    const float top = area.getY(), bottom = area.getBottom();

    const float sx = xOf (region.startMarker);
    // An end marker of 0 or less stands for the end of the sample: with a length of 48000 and an
    // end marker of 0, the line is drawn at frame 48000.
    const float ex = xOf (region.endMarker > 0 ? region.endMarker : length);
    g.setColour (juce::Colour (0xaa000000));
    // Clamped to the area, so a start marker beyond the right edge darkens the whole waveform and
    // nothing outside it. With an area from 10 to 410 and sx at 500, the fill runs from 10 to 410.
    if (sx > area.getX())
        g.fillRect (juce::Rectangle<float>::leftTopRightBottom (area.getX(), top, std::min (sx, area.getRight()), bottom));
    if (ex < area.getRight())
        g.fillRect (juce::Rectangle<float>::leftTopRightBottom (std::max (ex, area.getX()), top, area.getRight(), bottom));
    // flagDir turns the flag towards the played range: at x 100 the start flag reaches to 106 and
    // the end flag to 94.
    const auto flagLine = [&] (float x, juce::uint32 colour, float flagDir) {
        if (! inside (x))
            return;
        g.setColour (juce::Colour (colour));
        g.fillRect (x - 1.0f, top, 2.0f, area.getHeight());
        juce::Path flag;
        flag.addTriangle (x, top, x + 6.0f * flagDir, top, x, top + 8.0f);
        g.fillPath (flag);
    };
    flagLine (sx, 0xff22c55e, 1.0f);
    flagLine (ex, 0xffef4444, -1.0f);
    markers.start = grab (sx);
    markers.end = grab (ex);

    paintLoopRegion (g, area, sample, region);

    const juce::Rectangle<float> badge (area.getX() + 4.0f, bottom - 18.0f, 50.0f, 14.0f);
    g.setColour (juce::Colour (0xcc000000));
    g.fillRoundedRectangle (badge, 3.0f);
    g.setColour (accent());
    g.setFont (getSemiBoldFont (9.0f));
    g.drawText ("Root: " + noteNameWithOctave (region.rootNote), badge, juce::Justification::centred, true);
}

// Draws the loop's tint, its two lines, the crossfade zone and the crossfade handle, and sets the
// three matching marker areas.
void BuiltInSamplerPanel::paintLoopRegion (juce::Graphics& g, juce::Rectangle<float> area, const SamplerSample& sample, const SamplerRegion& region)
{
    const int length = sample.length;
    const auto xOf = [&] (double frame) { return area.getX() + xOfFrame (view, length, frame, area.getWidth()); };
    const auto inside = [&] (float x) { return x >= area.getX() && x <= area.getRight(); };
    const auto grab = [&] (float x) { return juce::Rectangle<float> (x - 5.0f, area.getY(), 10.0f, area.getHeight()); };
    const float top = area.getY(), bottom = area.getBottom();
    // Emptied before the loop mode is looked at, so a sample whose loop is off keeps no loop or
    // crossfade area from an earlier paint.
    markers.loopStart = markers.loopEnd = markers.crossfade = {};
    const juce::Colour sky (0xff38bdf8);
    if (region.loopMode == 0)
        return;
    const float ls = xOf (region.loopStart), le = xOf (region.loopEnd);
    // The visible part of the loop. If the loop lies wholly outside the view or has no width, r is
    // not greater than l and no tint is drawn.
    const float l = std::max (ls, area.getX()), r = std::min (le, area.getRight());
    if (r > l)
    {
        g.setColour (juce::Colour (0x1438bdf8));
        g.fillRect (juce::Rectangle<float>::leftTopRightBottom (l, top, r, bottom));
    }
    g.setFont (getSemiBoldFont (7.0f));
    // The flag in each pair says on which side of the line the letter goes: right of the loop
    // start, left of the loop end, so both letters stand inside the loop.
    for (const auto& [x, right] : { std::pair { ls, true }, std::pair { le, false } })
        if (inside (x))
        {
            g.setColour (sky);
            g.fillRect (x - 0.75f, top, 1.5f, area.getHeight());
            g.drawText ("L", juce::Rectangle<float> (right ? x + 1.0f : x - 9.0f, bottom - 10.0f, 8.0f, 10.0f), juce::Justification::centred, false);
        }
    markers.loopStart = grab (ls);
    markers.loopEnd = grab (le);

    if (region.crossfadeLength > 0)
    {
        // The crossfade zone is the stretch just before the loop end: with a loop end of 20000 and
        // a crossfade of 500 it runs from frame 19500 to 20000, cut to the visible area.
        const float zl = std::max (xOf (region.loopEnd - region.crossfadeLength), area.getX());
        const float zr = std::min (le, area.getRight());
        if (zr > zl)
        {
            const juce::Rectangle<float> zone (zl, top, zr - zl, area.getHeight());
            g.setGradientFill (juce::ColourGradient (sky.withAlpha (0.0f), zl, top, sky.withAlpha (0.2f), zr, top, false));
            g.fillRect (zone);
            g.saveState();
            // The hatch lines lean right by 0.3 of the height, 60 px in an area 200 px high, and
            // would run past the loop end without this clip. The state must be restored before the
            // label and the handle, part of which lies right of the zone.
            g.reduceClipRegion (zone.toNearestInt());
            g.setColour (sky.withAlpha (0.15f));
            for (float hx = zl; hx < zr; hx += 6.0f)
                g.drawLine (hx, bottom, hx + 0.3f * area.getHeight(), top, 0.5f);
            g.restoreState();
            g.setColour (juce::Colour (0xcc38bdf8));
            g.drawText (juce::String (region.crossfadeLength) + " xf", juce::Rectangle<float> (zl, top, zr - zl, 10.0f), juce::Justification::centred, true);
        }
    }
    // Set outside the test above, so a loop with a crossfade of 0 has a handle too. It lies within
    // the loop end's grab strip, so a point on it matches both areas and the order in which they
    // are tested decides.
    markers.crossfade = { le - 4.0f, bottom - 10.0f, 8.0f, 8.0f };
    if (inside (le))
    {
        g.setColour (juce::Colour (0xfff59e0b));
        g.fillRoundedRectangle (markers.crossfade, 2.0f);
        g.setColour (juce::Colour (0xfffbbf24));
        g.drawRoundedRectangle (markers.crossfade, 2.0f, 1.0f);
    }

}

// Draws the row with the root note, two selectors and the first three knobs.
void BuiltInSamplerPanel::paintSampleRow (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth());
    const juce::Colour green (0xff22c55e);
    const auto labelFont = getSemiBoldFont (10.0f);
    g.setFont (labelFont);
    g.setColour (green.withAlpha (0.5f));
    g.drawText ("SAMPLE", layout.sampleLabel, juce::Justification::centredLeft, true);
    g.setColour (green.withAlpha (0.12f));
    // The rule starts 14 px past the measured label width and stops 10 px before the panel's right
    // edge. With a label 50 px wide in a 600 px panel it runs from 64 to 590.
    g.fillRect (labelFont.getStringWidthFloat ("SAMPLE") + 14.0f, layout.y1 + 7.0f, w - 10.0f - (labelFont.getStringWidthFloat ("SAMPLE") + 14.0f), 1.0f);

    const auto r = layout.rootBox;
    const juce::Colour dim (skin().getDimTextColour());
    g.setColour (juce::Colour (0xff111827));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (juce::Colour (0xff1e293b));
    g.drawRoundedRectangle (r, 4.0f, 0.8f);
    g.setColour (dim);
    g.setFont (getRegularFont (9.0f));
    g.drawText ("ROOT", juce::Rectangle<float> (r.getX(), r.getY() + 2.0f, 68.0f, 12.0f), juce::Justification::centred, false);
    g.setColour (green);
    g.setFont (getSemiBoldFont (14.0f));
    g.drawText (noteNameWithOctave (samplerRootNote (*sampler)), juce::Rectangle<float> (r.getX(), r.getY() + 14.0f, 68.0f, 26.0f), juce::Justification::centred, false);
    juce::Path tri;
    const float yc = r.getY() + 26.0f;
    tri.addTriangle (r.getX() + 55.0f, yc - 2.0f, r.getX() + 61.0f, yc - 2.0f, r.getX() + 58.0f, yc + 2.0f);
    g.setColour (dim);
    g.fillPath (tri);

    // Indices into the layout are shared out between the sections: selectors 0 and 1 and knobs 0
    // to 2 here, knobs 3 to 7 in the envelope, selectors 2 and 3 and knobs 8 and 9 in the filter.
    // A control drawn by no section, or by two, would be missing from the hit lists or appear
    // there twice.
    paintSelector (g, layout.selectors[0]);
    for (size_t i = 0; i < 3; ++i)
        paintKnob (g, layout.knobs[i]);
    paintSelector (g, layout.selectors[1]);
}

// Builds the envelope curve from five segment widths and the height each segment ends at, then
// draws the letters below it and its five knobs.
void BuiltInSamplerPanel::paintEnvelopeSection (juce::Graphics& g)
{
    paintSectionTitle (g, layout.envelopeSection, "ENVELOPE");
    const auto r = layout.envelopeGraph;
    graphBox (g, r, 0xff1a1808, 0xff3a3018, "AHDSR", 0xff5a4a28, 42.0f);
    const auto in = r.reduced (3.0f);
    const auto widths = envelopeSegmentWidths (sampler->getAttack(), sampler->getHold(), sampler->getDecay(), sampler->getRelease(), in.getWidth());
    const float bottom = in.getBottom(), top = in.getY() + 2.0f;
    // Sustain is clamped to 0 to 1 so the curve stays in the box. With an inner height of 54, a
    // sustain of 0.5 lies 25 px above the bottom, and a sustain of 1 lies 2 px below the peak, so
    // the decay step stays visible.
    const float susY = bottom - static_cast<float> (std::clamp (sampler->getSustain(), 0.0, 1.0)) * (in.getHeight() - 4.0f);
    juce::Path curve;
    float x = in.getX();
    curve.startNewSubPath (x, bottom);
    // The height at the end of each segment: attack climbs to the top, hold stays there, decay
    // falls to the sustain level, sustain stays level and release returns to the bottom.
    const float ys[] { top, top, susY, susY, bottom };
    for (size_t i = 0; i < 5; ++i)
        curve.lineTo (x += widths[i], ys[i]);
    // A copy is closed for the fill while the curve stays open, so the stroke does not run along
    // the bottom edge.
    juce::Path fill (curve);
    fill.closeSubPath();
    g.setColour (juce::Colour (0xfff59e0b).withAlpha (0.1f));
    g.fillPath (fill);
    g.setColour (juce::Colour (0xfffbbf24).withAlpha (0.8f));
    g.strokePath (curve, juce::PathStrokeType (1.8f));
    g.setColour (juce::Colour (0xff475569));
    g.setFont (getRegularFont (7.0f));
    static const char* const letters[] { "A", "H", "D", "S", "R" };
    float sx = in.getX();
    for (size_t i = 0; i < 5; ++i)
    {
        // The H is left out when the hold segment is 2 px wide or less. The position still
        // advances by that width, which keeps D, S and R under their own segments.
        if (i != 1 || widths[1] > 2.0f)
            g.drawText (letters[i], juce::Rectangle<float> (sx, bottom + 1.0f, widths[i], 10.0f), juce::Justification::centred, false);
        sx += widths[i];
    }
    for (size_t i = 3; i < 8; ++i)
        paintKnob (g, layout.knobs[i]);
}

// Draws the filter's response, cutoff line, selectors and knobs. A filter that is switched off
// still shows its curve, only fainter, so its settings remain readable.
void BuiltInSamplerPanel::paintFilterSection (juce::Graphics& g)
{
    paintSectionTitle (g, layout.filterSection, "FILTER");
    const bool on = sampler->isFilterEnabled();
    paintPowerBox (g, layout.powerBox, on);
    const auto r = layout.responseGraph;
    graphBox (g, r, 0xff0a1420, 0xff1a3050, "RESPONSE", 0xff2a5070, 62.0f);
    const auto in = r.reduced (3.0f);
    const int W = static_cast<int> (in.getWidth());
    // One value per whole pixel, taken as a distance above the middle line; the loop below reads
    // exactly W of them.
    const auto ys = filterResponseCurve (sampler->getFilterType(), sampler->getFilterCutoff(), sampler->getFilterResonance(), W, in.getHeight());
    const float mid = r.getCentreY();
    juce::Path curve;
    for (int i = 0; i < W; ++i)
    {
        const juce::Point<float> pt (in.getX() + static_cast<float> (i), mid - ys[static_cast<size_t> (i)]);
        i == 0 ? curve.startNewSubPath (pt) : curve.lineTo (pt);
    }
    const juce::Colour violet (0xffa78bfa);
    // With no width the curve has no points, and the fill must not be built from an empty path.
    if (W > 0)
    {
        juce::Path fill (curve);
        // The fill goes straight down from the last plotted point, at W - 1, and back along the
        // bottom to under the first, so its sides are vertical.
        fill.lineTo (in.getX() + static_cast<float> (W - 1), in.getBottom());
        fill.lineTo (in.getX(), in.getBottom());
        fill.closeSubPath();
        g.setColour (violet.withAlpha (on ? 0.1f : 0.04f));
        g.fillPath (fill);
        g.setColour (violet.withAlpha (on ? 0.7f : 0.25f));
        g.strokePath (curve, juce::PathStrokeType (1.5f));
    }
    g.setColour (juce::Colour (0x15ffffff));
    g.fillRect (in.getX(), mid, static_cast<float> (W), 1.0f);
    g.setColour (juce::Colour (0x4ca78bfa));
    g.fillRect (in.getX() + cutoffPosition (sampler->getFilterCutoff(), static_cast<float> (W)), in.getY(), 1.0f, in.getHeight());

    paintSelector (g, layout.selectors[2]);
    paintSelector (g, layout.selectors[3]);
    paintKnob (g, layout.knobs[8]);
    paintKnob (g, layout.knobs[9]);
}

// Draws one selector from its current label, value and colour, and records the same three with its
// area, so the hit entry matches what was painted.
void BuiltInSamplerPanel::paintSelector (juce::Graphics& g, const SamplerSelectorPlace& place)
{
    const auto v = samplerSelectorView (*sampler, place.controlId, juce::Colour (skin().getDimTextColour()));
    const auto a = place.area;
    g.setColour (juce::Colour (0xff111827));
    g.fillRoundedRectangle (a.reduced (2.0f), 4.0f);
    g.setColour (juce::Colour (0xff1e293b));
    g.drawRoundedRectangle (a.reduced (2.0f), 4.0f, 0.8f);
    g.setColour (juce::Colour (skin().isCurrentSkinLight() ? 0xff777777u : 0xff8896a4u));
    g.setFont (getRegularFont (9.0f));
    g.drawText (v.label, juce::Rectangle<float> (a.getX() + 4.0f, a.getY() + 6.0f, a.getWidth() - 8.0f, 12.0f), juce::Justification::centred, true);
    g.setColour (v.colour);
    g.setFont (getSemiBoldFont (13.0f));
    // The value gets the height left under the label: in a cell 44 px high it runs from 18 to 40
    // px, 4 px above the bottom.
    g.drawText (v.value, juce::Rectangle<float> (a.getX() + 4.0f, a.getY() + 18.0f, a.getWidth() - 8.0f, a.getHeight() - 22.0f), juce::Justification::centred, true);
    // The whole cell is recorded, not the box drawn 2 px inside it, so the visible gap around the
    // box belongs to the selector as well.
    selectorHits.push_back ({ a, v.label, v.value, v.colour, place.controlId });
}

// Draws the knob's face, its value ring when there is one, and its two texts, then records its hit
// area.
void BuiltInSamplerPanel::paintKnob (juce::Graphics& g, const SamplerKnobPlace& place)
{
    const auto v = samplerKnobView (*sampler, place.controlId);
    const float cx = place.centreX, cy = place.top + 22.0f;
    g.setColour (juce::Colour (0xff080e1a));
    // The same disc as the face but 2 px lower and drawn first, so a dark rim shows beneath the
    // knob.
    g.fillEllipse (cx - 18.0f, cy - 16.0f, 36.0f, 36.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff222e45), cx, cy - 18.0f, juce::Colour (0xff151e30), cx, cy + 18.0f, false));
    g.fillEllipse (cx - 18.0f, cy - 18.0f, 36.0f, 36.0f);
    g.setColour (juce::Colour (0x25ffffff));
    g.drawEllipse (cx - 17.0f, cy - 17.0f, 34.0f, 34.0f, 0.8f);
    g.setColour (juce::Colour (0xff2d3a4f));
    g.drawEllipse (cx - 18.0f, cy - 18.0f, 36.0f, 36.0f, 1.0f);
    // A negative position means the knob has no ring: track, arc and dot are left out while the
    // face and the texts are still drawn. Positions above 1 are limited to a full arc.
    if (v.position >= 0.0f)
    {
        const float start = 2.3561945f, end = start + std::min (v.position, 1.0f) * 4.712389f;
        juce::Path track, arc;
        track.addCentredArc (cx, cy, 21.0f, 21.0f, 0.0f, start, 7.0685835f, true);
        g.setColour (juce::Colour (0xff0a1018));
        g.strokePath (track, juce::PathStrokeType (3.0f));
        arc.addCentredArc (cx, cy, 21.0f, 21.0f, 0.0f, start, end, true);
        g.setColour (v.colour);
        g.strokePath (arc, juce::PathStrokeType (3.0f));
        // JUCE measures arc angles clockwise from the top, hence sine for x and minus cosine for
        // y; this puts the dot exactly on the end of the arc.
        g.fillEllipse (cx + 21.0f * std::sin (end) - 2.0f, cy - 21.0f * std::cos (end) - 2.0f, 4.0f, 4.0f);
    }
    g.setColour (juce::Colour (0xffe2e8f0));
    g.setFont (getSemiBoldFont (10.0f));
    g.drawText (v.text, juce::Rectangle<float> (cx - 20.0f, cy - 6.0f, 40.0f, 12.0f), juce::Justification::centred, true);
    g.setColour (juce::Colour (0xff94a3b8));
    g.setFont (getSemiBoldFont (8.0f));
    g.drawText (v.label, juce::Rectangle<float> (cx - 22.0f, cy + 22.0f, 44.0f, 11.0f), juce::Justification::centred, true);
    // The area comes from the same place the knob was drawn at, so the two move together when the
    // layout or the scroll changes.
    knobHits.push_back ({ samplerKnobArea (place), place.controlId });
}
