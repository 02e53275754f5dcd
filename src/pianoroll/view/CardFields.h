#pragma once
#include "pianoroll/view/CardRoom.h"
#include "pianoroll/view/PaintLayers.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PianoRollEditor;

namespace vt::roll
{
/** Puts a card's text field where the card's fit shows the field's natural rectangle. A field
    is a component of its own that no clip cuts, so it shows only while all of it is in view
    (and while `wanted`): one the scrolled part of its card hides, or half hides, is hidden. */
void placeCardField (juce::Component& field, const CardFit&, juce::Rectangle<float> natural, bool wanted = true);
/** The same for a field of a card the roll paints as `card`: it is also hidden while a card or
    dialog drawn over that card covers any of it (PianoRollEditor::areasOver), as nothing of a
    card shows through what is drawn over it. */
void placeCardField (juce::Component& field, const PianoRollEditor&, RollLayer card, const CardFit&, juce::Rectangle<float> natural,
                     bool wanted = true);
} // namespace vt::roll
