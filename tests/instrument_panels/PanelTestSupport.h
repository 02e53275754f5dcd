#pragma once
#include "core/VeltrancioAudioProcessor.h"
#include "support/PaintToImage.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vt::test
{
/** A processor editor that only counts the keys that reach it, to hold a panel under test. */
class KeyCountingEditor : public juce::AudioProcessorEditor
{
public:
    explicit KeyCountingEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p) { setSize (900, 700); }
    bool keyPressed (const juce::KeyPress& key) override
    {
        ++keys;
        return key.getKeyCode() == juce::KeyPress::spaceKey;
    }
    int keys = 0;
};

/** A processor to hang the editor on; its editor is never created. */
class NullProcessor : public juce::AudioProcessor
{
public:
    const juce::String getName() const override { return "Null"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};
} // namespace vt::test
