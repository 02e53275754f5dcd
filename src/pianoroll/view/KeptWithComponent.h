#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

namespace vt::roll
{
/** An object of type T kept among a component's properties under a name, made on first use
    and destroyed with the component: the pictures and hover state of painters that keep
    something between paints. */
template <typename T>
T& keptWith (juce::Component& c, const juce::Identifier& name)
{
    struct Holder final : juce::ReferenceCountedObject
    {
        T value;
    };
    auto& properties = c.getProperties();
    if (auto* held = dynamic_cast<Holder*> (properties[name].getObject()))
        return held->value;
    auto* held = new Holder();
    properties.set (name, juce::var (held));
    return held->value;
}
} // namespace vt::roll
