#pragma once
#include "pianoroll/view/CardRoom.h"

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
};

/** The panel for the roll as it is now (its size, the library's tags and those chosen). */
SavePanelLayout savePanelLayout (const PianoRollEditor&);
/** Where the panel of that layout stands in the roll's room; Cancel and Save are its finishing row. */
CardFit savePanelFit (const PianoRollEditor&, const SavePanelLayout&);
/** The open panel's fit; nothing while it is closed. */
std::optional<CardFit> saveAsPatternCardFit (const PianoRollEditor&);
} // namespace vt::roll
