#include "pianoroll/view/NarrowFill.h"

namespace vt::roll
{
void fillPathNarrow (juce::Graphics& g, const juce::Path& path, const juce::AffineTransform& transform)
{
    // Only where user space maps onto whole device pixels is the narrowed clip exact.
    if (path.isEmpty() || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
        return g.fillPath (path, transform);
    const auto clip = g.getClipBounds();
    // A pixel of margin: the shape's coverage never reaches past its bounds' container.
    const auto area = path.getBoundsTransformed (transform).getSmallestIntegerContainer().expanded (1).getIntersection (clip);
    if (area.isEmpty())
        return;
    if (area.getHeight() * 4 > clip.getHeight() * 3)
        return g.fillPath (path, transform); // little to gain
    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (area);
    g.fillPath (path, transform);
}

void strokePathNarrow (juce::Graphics& g, const juce::Path& path, const juce::PathStrokeType& type)
{
    juce::Path stroke;
    type.createStrokedPath (stroke, path, {}, g.getInternalContext().getPhysicalPixelScaleFactor());
    fillPathNarrow (g, stroke);
}
} // namespace vt::roll
