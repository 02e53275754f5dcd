#include "editor/VeltrancioAudioProcessorEditor.h"

#include "core/VeltrancioAudioProcessor.h"
#include "pianoroll/PianoRollEditor.h"

namespace
{
constexpr int minWidth = 640, minHeight = 400, maxWidth = 4096, maxHeight = 3072;
} // namespace

VeltrancioAudioProcessorEditor::VeltrancioAudioProcessorEditor (VeltrancioAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    // The piano roll fills the window; it starts from the view the processor kept.
    pianoRoll = std::make_unique<PianoRollEditor> (p.sketchStore);
    pianoRoll->attachProcessor (p);
    pianoRoll->restoreViewState (p.rollView, p.rollDisplay);
    pianoRoll->syncFromStore();
    addAndMakeVisible (*pianoRoll);

    setResizable (true, true);
    setResizeLimits (minWidth, minHeight, maxWidth, maxHeight);
    setSize (1000, 650);
}

VeltrancioAudioProcessorEditor::~VeltrancioAudioProcessorEditor()
{
    // The next state save keeps the view as the user left it.
    pianoRoll->storeViewState (processor.rollView, processor.rollDisplay);
}

void VeltrancioAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff15171c));
}

void VeltrancioAudioProcessorEditor::resized()
{
    pianoRoll->setBounds (getLocalBounds());
}
