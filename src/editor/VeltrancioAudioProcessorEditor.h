#pragma once
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class PianoRollEditor;
class VeltrancioAudioProcessor;

/** The plug-in's main window. */
class VeltrancioAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit VeltrancioAudioProcessorEditor (VeltrancioAudioProcessor&);
    ~VeltrancioAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    PianoRollEditor* getPianoRoll() const noexcept { return pianoRoll.get(); }

private:
    VeltrancioAudioProcessor& processor;
    std::unique_ptr<PianoRollEditor> pianoRoll;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeltrancioAudioProcessorEditor)
};
