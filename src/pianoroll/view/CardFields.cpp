#include "pianoroll/view/CardFields.h"

namespace vt::roll
{
void placeCardField (juce::Component& field, const CardFit& fit, juce::Rectangle<float> natural, bool wanted)
{
    const auto r = natural.toNearestInt();
    field.setBounds (fit.toShown (r));
    field.setVisible (wanted && fit.showsWhole (r));
}
} // namespace vt::roll
