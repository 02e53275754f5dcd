#pragma once
#include "editor/UpdateBanner.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class PianoRollEditor;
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

    PianoRollEditor* getPianoRoll() const noexcept { return pianoRoll.get(); }

private:
    void timerCallback() override;

    VeltrancioAudioProcessor& processor;
    std::unique_ptr<PianoRollEditor> pianoRoll;
    UpdateBanner updateBanner;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeltrancioAudioProcessorEditor)
};
