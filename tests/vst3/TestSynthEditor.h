/*
 * A minimal plugin editor that binds a slider to a parameter.
 */
#pragma once
#include "TestSynth.h"

/** One slider on the "Gain" parameter. */
class TestSynthEditor final : public juce::AudioProcessorEditor
{
public:
    explicit TestSynthEditor (TestSynth&);
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::Slider gainSlider { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };
    /* Keep after gainSlider: destroyed first, it unregisters from a live slider. */
    juce::SliderParameterAttachment attachment;
};
