/*
 * Turns notes and view settings into the overview map. pitchRange picks the rows to show, a
 * MapSpan sets the scale from beats and rows to pixels, paintNotes draws bars or curves at that
 * scale and viewBox places the visible part of the roll on it. Pitches rise from the map's bottom
 * edge. paintNotes and viewBox do nothing with an invalid span, whose scale could divide by zero.
 */
#include "pianoroll/view/NavigatorMap.h"

#include <algorithm>
#include <cmath>

namespace vt::roll::navigator
{
std::pair<int, int> pitchRange (const std::vector<NoteData>& notes, float zoomY, float scrollY)
{
    // With zoomY 2 and scrollY 20 this gives 125 - 84 = 41 up to 129 - 20 = 109. zoomY must not be
    // 0.
    if (notes.empty())
        return { std::max (0, 125 - static_cast<int> (128.0f / zoomY + scrollY)), std::min (127, 129 - static_cast<int> (scrollY)) };
    // Extremes that any counted note replaces. If all are ghosted they stay crossed and lead to
    // the full range below.
    int lowest = 1 << 20, highest = -(1 << 20);
    for (const auto& n : notes)
    {
        if (n.ghosted)
            continue;
        // Starting from 0 keeps the note's own row in the range even if its curve stays on one
        // side: points from 0.5 to 2.3 on note 60 give rows 60 to 63.
        double lo = 0.0, hi = 0.0;
        auto take = [&] (const std::vector<PitchPoint>& points) {
            for (const auto& p : points)
            {
                lo = std::min (lo, p.value);
                hi = std::max (hi, p.value);
            }
        };
        take (n.PP);
        for (const auto& seg : n.LFO)
            take (seg.GP);
        lowest = std::min (lowest, n.nn + static_cast<int> (std::floor (lo)));
        highest = std::max (highest, n.nn + static_cast<int> (std::ceil (hi)));
    }
    lowest = std::max (lowest, 0);
    highest = std::min (highest, 127);
    // Also reached when the notes all lie beyond the same end of 0..127, since the clamping above
    // then crosses the limits.
    if (lowest > highest)
        return { 0, 127 };
    return { std::max (0, lowest - 3), std::min (127, highest + 3) };
}

void paintNotes (juce::Graphics& g, const MapSpan& m, const std::vector<NoteData>& notes, juce::Colour accent)
{
    if (! m.valid() || notes.empty())
        return;
    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (m.map.toNearestInt());
    const float ppb = m.pixelsPerBeat(), rh = m.rowHeight();
    const float mx = m.map.getX(), mw = m.map.getWidth(), mb = m.map.getBottom();
    for (const auto& n : notes)
    {
        if (n.ghosted)
            continue;
        const float x = static_cast<float> (n.start - m.startBeat) * ppb + mx;
        // At least one pixel wide, so that very short notes do not vanish on a long timeline.
        const float w = std::max (static_cast<float> (n.len) * ppb, 1.0f);
        if (mx > x + w || x > mx + mw)
            continue;
        g.setColour (n.customColours ? juce::Colour (n.colA).withAlpha ((juce::uint8) 0xbf) : accent.withAlpha ((juce::uint8) 0xa6));
        const float pitch = static_cast<float> (n.nn - m.low);
        if (n.PP.empty())
        {
            // The bar hangs from the top of its row and fills 70% of it, which leaves a gap
            // between neighbouring pitches.
            g.fillRect (x, mb - (pitch + 1.0f) * rh, w, std::max (0.7f * rh, 1.0f));
            continue;
        }
        // About one segment for every 3 pixels: a note 60 pixels wide gets 20 segments, and a tiny
        // one still gets 4.
        const int steps = std::max (4, static_cast<int> (w / 3.0f));
        juce::Path line;
        for (int i = 0; i <= steps; ++i)
        {
            const double t = static_cast<double> (i) / steps;
            // The curve is sampled over the note's length as t from 0 to 1, and its value shifts
            // the line by that many rows. The 0.5 puts an offset of 0 in the middle of the row.
            const juce::Point<float> p (x + w * static_cast<float> (t), mb - (static_cast<float> (evaluatePitchCurve (n.PP, t)) + pitch + 0.5f) * rh);
            if (i == 0)
                line.startNewSubPath (p);
            else
                line.lineTo (p);
        }
        g.strokePath (line, juce::PathStrokeType (std::max (0.5f * rh, 1.0f), juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

juce::Rectangle<float> viewBox (const MapSpan& m, const ViewBoxInputs& in)
{
    if (! m.valid() || in.zoomX <= 0.0f || in.zoomY <= 0.0f)
        return {};
    const float ppb = m.pixelsPerBeat(), rh = m.rowHeight();
    const float vb = static_cast<float> (in.timelineBeats) / in.zoomX, vr = 128.0f / in.zoomY;
    const float x0 = (in.scrollX - static_cast<float> (m.startBeat)) * ppb + m.map.getX();
    const float x1 = x0 + vb * ppb;
    // scrollY counts rows down from pitch 127, so a map whose top row is 100 takes 27 off it. When
    // not floating, the box shows the time span only and takes the map's full height.
    const float y0 = in.floating ? (in.scrollY - static_cast<float> (127 - m.high)) * rh + m.map.getY() : m.map.getY();
    const float h = in.floating ? vr * rh : m.map.getHeight();
    const float left = std::max (m.map.getX(), x0), right = std::min (m.map.getRight(), x1);
    const float top = std::max (m.map.getY(), y0), bottom = std::min (m.map.getBottom(), y0 + h);
    if (right - left < 1.0f || bottom - top < 1.0f)
        return {};
    return { left, top, right - left, bottom - top };
}
} // namespace vt::roll::navigator
