#pragma once
#include "editor/UpdateBanner.h"

#include <juce_audio_processors/juce_audio_processors.h>

class VeltrancioAudioProcessor;

/** The plug-in's main window. */
class VeltrancioAudioProcessorEditor : public juce::AudioProcessorEditor,
                                       private juce::Timer
{
public:
    explicit VeltrancioAudioProcessorEditor (VeltrancioAudioProcessor&);
    ~VeltrancioAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override;

    VeltrancioAudioProcessor& processor;
    UpdateBanner updateBanner;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeltrancioAudioProcessorEditor)
};
