#pragma once
#include "pianoroll/view/CardRoom.h"
#include "pianoroll/view/CardZoom.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <utility>
#include <vector>

class PianoRollEditor;

namespace vt::roll
{
/** Every rectangle of the Save as Pattern panel, as its painter draws and its presses test them. */
struct SavePanelLayout
{
    juce::Rectangle<float> panel, title, thumbnail, nameField, cancel, save, add;
    std::vector<std::pair<juce::Rectangle<float>, juce::String>> tags;
    float chosenLine = 0.0f; ///< K: the "Selected:" line, or the summary without one
    juce::Rectangle<float> summary; ///< the summary and its two notes: the last lines above Cancel and Save
    CardZoom zoom; ///< the rectangles are grown by the interface scale; the painter draws at 100 %
};

/** The panel for the roll as it is now (its size, the interface scale, the library's tags and
    those chosen), grown by the interface scale, in the roll's pixels. */
SavePanelLayout savePanelLayout (const PianoRollEditor&);
/** The same rectangles at 100 %, about the same corner: what the painter draws through the zoom. */
SavePanelLayout unscaledSavePanel (const SavePanelLayout&);
/** Where the panel of that layout stands in the roll's room; Cancel and Save are its finishing row. */
CardFit savePanelFit (const PianoRollEditor&, const SavePanelLayout&);
/** The open panel's fit; nothing while it is closed. */
std::optional<CardFit> saveAsPatternCardFit (const PianoRollEditor&);
} // namespace vt::roll
