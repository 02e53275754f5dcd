/*
 * Declares a slider look that keeps one accent colour and replaces the drawing of linear sliders.
 */
#pragma once

#include "generators/widgets/GeneratorLook.h"
#include "platform/ScopedLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Thin-track linear sliders with a round accent thumb. */
class PitchPointSliderLookAndFeel : public vt::platform::ScopedLookAndFeel
{
public:
    /* The default accent is read at each construction, so a later change of the current look does
       not reach objects already built. */
    explicit PitchPointSliderLookAndFeel (juce::uint32 accent = currentGeneratorLook().accent);

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

private:
    juce::uint32 accent;
};
