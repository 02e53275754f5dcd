#include "pianoroll/view/NoteLayerCache.h"

#include <algorithm>

namespace vt::roll
{
bool NoteLayerCache::same (const NoteLayerInputs& in) const
{
    return in.scalars == scalars && in.selectedNoteIds == selectedNoteIds && in.selectedPoints == selectedPoints
           && in.lfoPreviewPoints == lfoPreviewPoints && in.notes == notes;
}

void NoteLayerCache::remember (const NoteLayerInputs& in)
{
    notes = in.notes;
    selectedNoteIds = in.selectedNoteIds;
    selectedPoints = in.selectedPoints;
    lfoPreviewPoints = in.lfoPreviewPoints;
    scalars = in.scalars;
}

NoteLayerCache::Use NoteLayerCache::prepare (const NoteLayerInputs& in, juce::Rectangle<int> area)
{
    if (area.isEmpty())
    {
        invalidate();
        return Use::paintDirectly;
    }
    if (! same (in) || area != layerArea)
    {
        remember (in);
        layerArea = area;
        filled = false;
        return Use::paintDirectly;
    }
    if (filled)
        return Use::reuse;
    if (layer.getWidth() != area.getWidth() || layer.getHeight() != area.getHeight())
        layer = juce::Image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    else
        layer.clear (layer.getBounds());
    filled = true;
    return Use::refill;
}
void NoteLayerCache::findPaintedParts()
{
    // Most of a roll is empty: only runs of 64-px tiles that hold a painted pixel are drawn.
    constexpr int tile = 64;
    paintedParts.clear();
    const juce::Image::BitmapData data (layer, juce::Image::BitmapData::readOnly);
    const auto tileUsed = [&data] (int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
        {
            const auto* row = reinterpret_cast<const juce::PixelARGB*> (data.getLinePointer (y));
            for (int x = x0; x < x1; ++x)
                if (row[x].getAlpha() != 0)
                    return true;
        }
        return false;
    };
    for (int y0 = 0; y0 < layer.getHeight(); y0 += tile)
    {
        const int y1 = std::min (y0 + tile, layer.getHeight());
        int runStart = -1;
        for (int x0 = 0; x0 <= layer.getWidth(); x0 += tile)
        {
            const int x1 = std::min (x0 + tile, layer.getWidth());
            const bool used = x0 < layer.getWidth() && tileUsed (x0, y0, x1, y1);
            if (used && runStart < 0)
                runStart = x0;
            if (! used && runStart >= 0)
            {
                const juce::Rectangle<int> run (runStart, y0, x0 - runStart, y1 - y0);
                paintedParts.emplace_back (run.getPosition(), layer.getClippedImage (run));
                runStart = -1;
            }
        }
    }
}

void NoteLayerCache::draw (juce::Graphics& g) const
{
    for (const auto& [at, part] : paintedParts)
        g.drawImageAt (part, layerArea.getX() + at.x, layerArea.getY() + at.y);
}
} // namespace vt::roll
