#pragma once
#include "core/model/NoteData.h"

#include <juce_graphics/juce_graphics.h>

#include <set>
#include <utility>
#include <vector>

namespace vt::roll
{
/** Everything the cached part of the note layer reads. The notes and sets are held by
    reference; scalars collects the view, switches, gesture marks and skin colours. */
struct NoteLayerInputs
{
    const std::vector<NoteData>& notes;
    const std::set<int>& selectedNoteIds;
    const std::set<std::pair<int, int>>& selectedPoints;
    const std::vector<PitchPoint>& lfoPreviewPoints;
    std::vector<double> scalars;
};

/** The notes, their curves and marks as last painted, with what they were painted from.
    While playback runs and nothing else changes (the usual state of a 60 Hz repaint) the
    layer is one image copy instead of thousands of path fills. A view that changes on
    every frame (scrolling, zooming, a drag) is painted directly: the image is only made
    once the inputs held still for one frame. */
class NoteLayerCache
{
public:
    enum class Use
    {
        paintDirectly, ///< inputs changed since the last frame
        refill,        ///< inputs held still: paint into image(), then draw it
        reuse          ///< image() already shows these inputs
    };

    /** Compares the inputs with those of the last call and says how to paint this frame. */
    Use prepare (const NoteLayerInputs&, juce::Rectangle<int> area);
    juce::Image& image() noexcept { return layer; }
    juce::Rectangle<int> area() const noexcept { return layerArea; }
    /** After a refill: notes which parts of the image hold anything. */
    void findPaintedParts();
    /** Draws the painted parts of the image at the layer's place (empty parts cost nothing). */
    void draw (juce::Graphics&) const;
    void invalidate() noexcept { filled = false; notes.clear(); scalars.clear(); }

private:
    bool same (const NoteLayerInputs&) const;
    void remember (const NoteLayerInputs&);

    std::vector<NoteData> notes;
    std::set<int> selectedNoteIds;
    std::set<std::pair<int, int>> selectedPoints;
    std::vector<PitchPoint> lfoPreviewPoints;
    std::vector<double> scalars;
    juce::Image layer;
    juce::Rectangle<int> layerArea;
    std::vector<std::pair<juce::Point<int>, juce::Image>> paintedParts; ///< runs of non-empty tiles
    bool filled = false;
};
} // namespace vt::roll
