/*
 * Keeps one slot's mapped index and shown name in step as it is mapped and cleared, and passes its
 * value changes on with the slot number.
 */
#include "core/MappableParameter.h"

MappableParameter::MappableParameter (int slot)
    : juce::AudioParameterFloat (juce::ParameterID { "mappedParam" + juce::String (slot), 1 },
                                 defaultName (slot),
                                 juce::NormalisableRange<float> (0.0f, 1.0f, 0.0001f, 1.0f),
                                 0.0f),
      slotIndex (slot),
      displayName (defaultName (slot))
{
}

MappableParameter::~MappableParameter() = default;

void MappableParameter::setMapping (int index, const juce::String& name)
{
    mappedIndex.store (index);
    mappedName = name;
    // An empty name still maps the slot but shows the default, so slot 0 reads "Param 1".
    displayName = name.isNotEmpty() ? name : defaultName (slotIndex);
}

void MappableParameter::clearMapping()
{
    mappedIndex.store (-1);
    mappedName = {};
    displayName = defaultName (slotIndex);
}

juce::String MappableParameter::getName (int maximumStringLength) const
{
    return displayName.substring (0, juce::jmax (0, maximumStringLength));
}

float MappableParameter::getDefaultValue() const
{
    // The cast is needed because AudioParameterFloat makes its getValue private, while the base
    // class has it public.
    return isMapped() ? static_cast<const juce::AudioProcessorParameter*> (this)->getValue() : 0.0f;
}

void MappableParameter::valueChanged (float newValue)
{
    if (valueCallback)
        valueCallback (slotIndex, newValue);
}
