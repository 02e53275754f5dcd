#include "TestSynthEditor.h"

TestSynthEditor::TestSynthEditor (TestSynth& synth)
    : AudioProcessorEditor (synth), attachment (synth.gainParameter(), gainSlider)
{
    addAndMakeVisible (gainSlider);
    setSize (320, 120);
}

void TestSynthEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff20242c));
}

void TestSynthEditor::resized()
{
    // The slider fills the editor but for a margin, so a drag anywhere inside moves it.
    gainSlider.setBounds (getLocalBounds().reduced (10));
}

juce::AudioProcessorEditor* TestSynth::createEditor()
{
    return new TestSynthEditor (*this);
}
