#include "editor/VeltrancioAudioProcessorEditor.h"

#include "core/VeltrancioAudioProcessor.h"
#include "editor/Fonts.h"

VeltrancioAudioProcessorEditor::VeltrancioAudioProcessorEditor (VeltrancioAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    setResizable (true, true);
    setResizeLimits (640, 400, 4096, 3072);
    setSize (1000, 650);

    addChildComponent (updateBanner);
    vt::web::startUpdateCheck();
    startTimer (33);
}

VeltrancioAudioProcessorEditor::~VeltrancioAudioProcessorEditor() { stopTimer(); }

void VeltrancioAudioProcessorEditor::timerCallback()
{
    if (updateBanner.showIfUpdateAvailable())
        resized();
}

void VeltrancioAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff15171c));
    g.setColour (juce::Colour (0xffe5e7eb));
    g.setFont (vt::fonts::make (vt::fonts::Weight::bold, 28.0f));
    g.drawText (processor.getName(), getLocalBounds().removeFromTop (60).reduced (16, 0),
                juce::Justification::centredLeft);
}

void VeltrancioAudioProcessorEditor::resized()
{
    // The update banner sits directly under the header, 26 pixels high.
    if (updateBanner.isVisible())
        updateBanner.setBounds (6, 60, getWidth() - 12, 26);
}
