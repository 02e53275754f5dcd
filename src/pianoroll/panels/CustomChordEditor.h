#pragma once
#include "pianoroll/view/CardRoom.h"

#include <optional>

class PianoRollEditor;

namespace vt::roll
{
/** The custom chord editor's card and the controls beside its keyboard (the keys are laid out
    from the card's corner by its painter and press handler alike). */
struct ChordEditorLayout
{
    juce::Rectangle<float> card, title, name, inversions, cancel, save;
};

/** The controls of a card standing at `card`. */
ChordEditorLayout chordEditorLayout (juce::Rectangle<float> card);
/** The editor for the roll as it is now: centred, moved by the musician's drag, in the room. */
ChordEditorLayout chordEditorLayoutFor (const PianoRollEditor&);

/** Where the custom chord editor stands in the roll's room while it is shown, Cancel and Save
    being its finishing row; nothing otherwise (RollLayer::customChordEditor). */
std::optional<CardFit> customChordEditorCardFit (const PianoRollEditor&);
} // namespace vt::roll
