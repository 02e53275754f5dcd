#pragma once

#include "generators/widgets/GeneratorLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The dark action button of the generator dialogs (Apply, Cancel, Bake ...):
    shows its colour only while pressed; style 1 check, 2 cross, 3 bake dots. */
class GlowButton : public juce::Component
{
public:
    explicit GlowButton (const GeneratorLook& look = currentGeneratorLook());
    ~GlowButton() override;

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    void setText (const juce::String&);
    void setColour (juce::uint32);

    std::function<void()> onClick;
    juce::String text;
    juce::uint32 colour = 0xff22c55e;
    int style = 0;

private:
    void paintIcon (juce::Graphics&, juce::Rectangle<float> box, juce::Colour) const;
    GeneratorLook look;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlowButton)
};

namespace vt::glow
{
/** Each channel c becomes 255 - (255 - c) x k (alpha kept). */
juce::Colour lighten (juce::Colour, float k);
/** RGB divided by (1 + amount) (alpha kept). */
juce::Colour darken (juce::Colour, float amount);
} // namespace vt::glow
