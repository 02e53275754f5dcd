// The panels in the editor's Synth tab: which one shows, the source switches both ways and
// the strip names the source.
#include "core/VeltrancioAudioProcessor.h"
#include "editor/VeltrancioAudioProcessorEditor.h"
#include "platform/SpecialFolders.h"

#include <gtest/gtest.h>

TEST (SynthTabPanels, TabsShowThePanelOfTheSourceAndTheSwitchesChangeIt)
{
    juce::TemporaryFile root;
    root.getFile().createDirectory();
    const vt::platform::ScopedFolderOverride folders (root.getFile());
    VeltrancioAudioProcessor processor;
    std::unique_ptr<VeltrancioAudioProcessorEditor> editor (static_cast<VeltrancioAudioProcessorEditor*> (processor.createEditor()));
    auto& e = *editor;
    e.quickStartAutoShown = true;

    EXPECT_FALSE (e.builtInSynthPanel.isVisible());
    EXPECT_FALSE (e.mappingStrip.isVisible());
    e.setActiveTab (VeltrancioAudioProcessorEditor::Tab::Synth);
    EXPECT_TRUE (e.builtInSynthPanel.isVisible());
    EXPECT_FALSE (e.builtInSamplerPanel.isVisible());
    EXPECT_TRUE (e.mappingStrip.isVisible());
    EXPECT_EQ (e.mappingStrip.getSynthName(), "Veltrancio Synth");
    EXPECT_EQ (e.builtInSynthPanel.getSynth(), &processor.builtInSynth);
    EXPECT_EQ (e.builtInSamplerPanel.getSampler(), &processor.builtInSampler);
    EXPECT_FALSE (e.builtInSynthPanel.getBounds().isEmpty());
    EXPECT_EQ (e.mappingStrip.getBottom(), e.builtInSynthPanel.getY());

    // The synth panel's "Sampler" tab, pressed where the panel paints it.
    juce::Image image (juce::Image::ARGB, e.builtInSynthPanel.getWidth(), e.builtInSynthPanel.getHeight(), true);
    {
        juce::Graphics g (image);
        e.builtInSynthPanel.paintEntireComponent (g, false);
    }
    e.builtInSynthPanel.press (e.builtInSynthPanel.getLayout().samplerTab.getCentre());
    EXPECT_TRUE (processor.useSamplerMode.load());
    EXPECT_FALSE (e.builtInSynthPanel.isVisible());
    EXPECT_TRUE (e.builtInSamplerPanel.isVisible());
    EXPECT_EQ (e.builtInSamplerPanel.getBounds(), e.builtInSynthPanel.getBounds());
    EXPECT_EQ (e.mappingStrip.getSynthName(), "Veltrancio Sampler");

    e.builtInSamplerPanel.onSwitchToSynth();
    EXPECT_FALSE (processor.useSamplerMode.load());
    EXPECT_TRUE (e.builtInSynthPanel.isVisible());
    EXPECT_EQ (e.mappingStrip.getSynthName(), "Veltrancio Synth");

    // A state load that picks the sampler and binds slot 1 shows both at the next tick.
    processor.useSamplerMode.exchange (true);
    processor.setParameterMapping (0, 3, "Cutoff");
    processor.stateRestored.exchange (true);
    e.tick();
    EXPECT_TRUE (e.builtInSamplerPanel.isVisible());
    EXPECT_FALSE (e.builtInSynthPanel.isVisible());
    EXPECT_EQ (e.mappingStrip.getSynthName(), "Veltrancio Sampler");
    EXPECT_EQ (e.mappingStrip.slotBox.getText(), "Cutoff");

    e.setActiveTab (VeltrancioAudioProcessorEditor::Tab::PianoRoll);
    EXPECT_FALSE (e.builtInSynthPanel.isVisible());
    EXPECT_FALSE (e.builtInSamplerPanel.isVisible());
    EXPECT_FALSE (e.mappingStrip.isVisible());
    processor.editorBeingDeleted (editor.get());
    editor.reset();
    root.getFile().deleteRecursively();
}
