/*
 * Both the bounds and the visibility come from one rounded rectangle, so the visibility test is
 * made on exactly the pixels the field would cover.
 */
#include "pianoroll/view/CardFields.h"

#include "pianoroll/PianoRollEditor.h"

namespace vt::roll
{
void placeCardField (juce::Component& field, const CardFit& fit, juce::Rectangle<float> natural, bool wanted)
{
    const auto r = natural.toNearestInt();
    field.setBounds (fit.toShown (r));
    field.setVisible (wanted && fit.showsWhole (r));
}

void placeCardField (juce::Component& field, const PianoRollEditor& roll, RollLayer card, const CardFit& fit, juce::Rectangle<float> natural,
                     bool wanted)
{
    // The base version rounds alike, so cover is tested where the field will stand.
    placeCardField (field, fit, natural, wanted && ! roll.coveredOver (card, fit.toShown (natural.toNearestInt())));
}
} // namespace vt::roll
