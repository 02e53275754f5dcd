#include "pianoroll/panels/expression/LaneCurve.h"

#include <algorithm>

namespace vt::roll::expr
{
// The curve is drawn in bands of columns, each from the samples reaching a little past it and
// clipped to it. Every pixel is painted once, as by one long path, but the renderer keeps far
// fewer edges per row: that sorting is most of its work on a curve of thousands of samples
// that crosses each row hundreds of times.
void paintLaneCurve (juce::Graphics& g, const std::vector<juce::Point<float>>& samples, float y0, juce::Rectangle<int> area, juce::Colour col)
{
    constexpr int bandWidth = 128;
    constexpr float reach = 8.0f; // past a band's edges, so the line's joins and ends there lie outside it
    size_t first = 0;
    for (int bx = area.getX(); bx < area.getRight(); bx += bandWidth)
    {
        const auto band = juce::Rectangle<int> (bx, area.getY(), std::min (bandWidth, area.getRight() - bx), area.getHeight());
        const float lo = static_cast<float> (bx) - reach, hi = static_cast<float> (band.getRight()) + reach;
        while (first + 1 < samples.size() && samples[first + 1].x <= lo)
            ++first;
        size_t last = first;
        while (last + 1 < samples.size() && samples[last].x < hi)
            ++last;
        if (last == first || ! g.clipRegionIntersects (band))
            continue;
        juce::Path line, fill;
        line.startNewSubPath (samples[first]);
        fill.startNewSubPath (samples[first]);
        for (size_t i = first + 1; i <= last; ++i)
        {
            line.lineTo (samples[i]);
            fill.lineTo (samples[i]);
        }
        fill.lineTo (samples[last].x, y0);
        fill.lineTo (samples[first].x, y0);
        fill.closeSubPath();
        const juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (band);
        g.setColour (col.withAlpha (20.0f / 255.0f));
        g.fillPath (fill);
        g.setColour (col.withAlpha (204.0f / 255.0f));
        g.strokePath (line, juce::PathStrokeType (1.5f));
    }
}
} // namespace vt::roll::expr
