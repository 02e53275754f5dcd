#include "pianoroll/PianoRollEditor.h"

#include "core/InstanceRegistry.h"
#include "core/VeltrancioAudioProcessor.h"

#include <algorithm>
#include <cmath>

void PianoRollEditor::paintTiled (juce::Graphics& g, vt::roll::TiledLayerCache& cache, juce::Rectangle<int> area,
                                  const std::function<void (juce::Graphics&)>& painter)
{
    const double ppb = getPixelsPerBeat();
    const double rowH = getRowHeight();
    if (area.isEmpty() || ! (ppb > 0.0) || ! (rowH > 0.0) || ! std::isfinite (ppb) || ! std::isfinite (rowH))
        return painter (g);
    // Content pixels: beats * ppb across, rows * rowH down. The grid's corner shows the
    // scroll's content pixel, rounded to a whole one.
    const juce::Point<std::int64_t> corner { vt::roll::contentPixelOffset (scrollX, ppb),
                                             vt::roll::contentPixelOffset (scrollY, rowH) };
    const juce::Point<std::int64_t> atOrigin { corner.x + (area.getX() - keyboardWidth), corner.y + (area.getY() - gridTop) };
    const auto paintTile = [&] (juce::Graphics& tg, juce::Rectangle<int> tile) {
        // The view is placed with the tile at the grid's corner, and the grid is the tile.
        const juce::ScopedValueSetter<float> sx (scrollX, static_cast<float> (tile.getX() / ppb));
        const juce::ScopedValueSetter<float> sy (scrollY, static_cast<float> (tile.getY() / rowH));
        const juce::Rectangle<float> at (static_cast<float> (keyboardWidth), static_cast<float> (gridTop),
                                         static_cast<float> (tile.getWidth()), static_cast<float> (tile.getHeight()));
        const juce::ScopedValueSetter<std::optional<juce::Rectangle<float>>> bounds (gridBoundsOverride, at);
        tg.setOrigin ({ -keyboardWidth, -gridTop });
        painter (tg);
    };
    const juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (area);
    // Images are drawn at the current colour's opacity: whatever colour an earlier painter
    // left behind must not fade the tiles.
    g.setOpacity (1.0f);
    cache.draw (g, area, atOrigin, paintTile);
}

bool PianoRollEditor::notesCanJoinGridTiles()
{
    // The notes may be baked into the grid's tiles only when nothing painted between the
    // two layers shows over the grid, and the notes show whole (no reveal clip).
    if (layerHook || (revealOn && isPlaying.load()))
        return false;
    const auto layers = vt::roll::layersToPaint (getLayerFlags());
    if (std::find (layers.begin(), layers.end(), RollLayer::notes) == layers.end()
        || std::find (layers.begin(), layers.end(), RollLayer::grid) == layers.end())
        return false;
    if (imageOverlayShown && imageOverlay.isValid())
        return false;
    if (! cameraPath.empty() && ! isPlaying.load())
        return false;
    if (processor != nullptr
        && (InstanceRegistry::getInstance().countOtherInstances (processor) > 0
            || (processor->notesLinkSource != nullptr && processor->linkSavedSetup != nullptr)))
        return false;
    // The loop end marker (its line, handle and the shade after it) must lie right of the grid.
    const float loopX = beatToX (getLoopMarkerBeat());
    return std::isfinite (loopX) && loopX > static_cast<float> (getWidth()) + 24.0f;
}
