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

    addChildComponent (updateBanner);
    vt::web::startUpdateCheck();
    startTimer (33);
}

VeltrancioAudioProcessorEditor::~VeltrancioAudioProcessorEditor()
{
    stopTimer();
    // The next state save keeps the view as the user left it.
    pianoRoll->storeViewState (processor.rollView, processor.rollDisplay);
}

void VeltrancioAudioProcessorEditor::timerCallback()
{
    if (updateBanner.showIfUpdateAvailable())
        resized();
}

void VeltrancioAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff15171c));
}

void VeltrancioAudioProcessorEditor::resized()
{
    pianoRoll->setBounds (getLocalBounds());
    // The update banner sits directly under the header, 26 pixels high.
    if (updateBanner.isVisible())
        updateBanner.setBounds (6, 60, getWidth() - 12, 26);
}
