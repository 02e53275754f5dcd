#pragma once
#include "pianoroll/view/CardRoom.h"
#include "pianoroll/view/CardZoom.h"

#include <optional>

class PianoRollEditor;

namespace vt::roll
{
/** The custom chord editor's card and the controls beside its keyboard (the keys are laid out
    from the card's corner by its painter and press handler alike). */
struct ChordEditorLayout
{
    juce::Rectangle<float> card, title, name, inversions, cancel, save;
    CardZoom zoom; ///< the rectangles are grown by the interface scale; the painter draws at 100 %
};

/** The controls of a card standing at `card` (its grown bounds), at an interface scale. */
ChordEditorLayout chordEditorLayout (juce::Rectangle<float> card, float scale = 1.0f);
/** The same rectangles at 100 %, about the same corner: what the painter and the keys use. */
ChordEditorLayout unscaledChordEditor (const ChordEditorLayout&);
/** The editor for the roll as it is now: centred, moved by the musician's drag, in the room. */
ChordEditorLayout chordEditorLayoutFor (const PianoRollEditor&);

/** Where the custom chord editor stands in the roll's room while it is shown, Cancel and Save
    being its finishing row; nothing otherwise (RollLayer::customChordEditor). */
std::optional<CardFit> customChordEditorCardFit (const PianoRollEditor&);
} // namespace vt::roll
