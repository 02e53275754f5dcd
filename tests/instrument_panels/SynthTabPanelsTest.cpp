// The panels in the editor's Synth tab: which one shows, the source switches both ways and
// the strip names the source.
#include "core/BuiltInSynthSlots.h"
#include "core/VeltrancioAudioProcessor.h"
#include "editor/VeltrancioAudioProcessorEditor.h"
#include "generators/MouseEvents.h"
#include "instrument_panels/SynthKnobs.h"
#include "platform/SpecialFolders.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// One editor is driven through a chain of states: tab opened, sampler chosen, synth chosen again,
// state restored, tab left. Each stage starts from what the one before it left, so a new step
// placed in the middle changes what the later checks see.
TEST (SynthTabPanels, TabsShowThePanelOfTheSourceAndTheSwitchesChangeIt)
{
    juce::TemporaryFile root;
    root.getFile().createDirectory();
    // The override comes before the processor, so folder lookups made while the processor is
    // constructed already land under the temporary root, and it is destroyed after the processor
    // as well.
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
    // getBottom() is the first row below the strip, so equality means the strip sits directly on
    // top of the panel with neither gap nor overlap.
    EXPECT_EQ (e.mappingStrip.getBottom(), e.builtInSynthPanel.getY());

    // The synth panel's "Sampler" tab, pressed where the panel paints it.
    juce::Image image (juce::Image::ARGB, e.builtInSynthPanel.getWidth(), e.builtInSynthPanel.getHeight(), true);
    {
        // The panel is painted off screen before its layout is read, so the press below uses the
        // geometry of a paint at the panel's current size.
        juce::Graphics g (image);
        e.builtInSynthPanel.paintEntireComponent (g, false);
    }
    // No tick comes between this press and the checks, so the switch has to take effect within the
    // call.
    e.builtInSynthPanel.press (e.builtInSynthPanel.getLayout().samplerTab.getCentre());
    EXPECT_TRUE (processor.useSamplerMode.load());
    EXPECT_FALSE (e.builtInSynthPanel.isVisible());
    EXPECT_TRUE (e.builtInSamplerPanel.isVisible());
    EXPECT_EQ (e.builtInSamplerPanel.getBounds(), e.builtInSynthPanel.getBounds());
    EXPECT_EQ (e.mappingStrip.getSynthName(), "Veltrancio Sampler");

    // The way back goes through the callback the editor gave the sampler panel. This covers the
    // editor's reaction to the switch, but not where the sampler panel has its tab.
    e.builtInSamplerPanel.onSwitchToSynth();
    EXPECT_FALSE (processor.useSamplerMode.load());
    EXPECT_TRUE (e.builtInSynthPanel.isVisible());
    EXPECT_EQ (e.mappingStrip.getSynthName(), "Veltrancio Synth");

    // A state load that picks the sampler and binds slot 1 shows both at the next tick.
    processor.useSamplerMode.exchange (true);
    // Slots count from zero here, so 0 is slot 1. The name passed in is the text the strip's slot
    // box has to show after the tick.
    processor.setParameterMapping (0, 3, "Cutoff");
    processor.stateRestored.exchange (true);
    // The source flag was written directly, past both panels' callbacks, so the tick is what
    // brings the editor in line with it.
    e.tick();
    EXPECT_TRUE (e.builtInSamplerPanel.isVisible());
    EXPECT_FALSE (e.builtInSynthPanel.isVisible());
    EXPECT_EQ (e.mappingStrip.getSynthName(), "Veltrancio Sampler");
    EXPECT_EQ (e.mappingStrip.slotBox.getText(), "Cutoff");

    e.setActiveTab (VeltrancioAudioProcessorEditor::Tab::PianoRoll);
    EXPECT_FALSE (e.builtInSynthPanel.isVisible());
    EXPECT_FALSE (e.builtInSamplerPanel.isVisible());
    EXPECT_FALSE (e.mappingStrip.isVisible());
    // The processor is told first and the editor freed second, as a plug-in wrapper does it, while
    // the processor is still alive.
    processor.editorBeingDeleted (editor.get());
    editor.reset();
    root.getFile().deleteRecursively();
}

// The musician holds the cutoff knob and the window closes before the button comes up: the
// host hears the gesture end as it would at a mouse-up, once, and its automation of the slot
// reaches the cutoff again.
TEST (SynthTabPanels, AKnobHeldWhileTheWindowClosesEndsItsGestureAndTheHostsAutomationCountsAgain)
{
    juce::TemporaryFile root;
    root.getFile().createDirectory();
    const vt::platform::ScopedFolderOverride folders (root.getFile());
    VeltrancioAudioProcessor processor;
    processor.useBuiltInSynth.exchange (true);
    processor.resetMappingsForBuiltInSynth();
    const int slot = vt::panels::hostReachedSettingOfKnob (vt::panels::cutoffKnob);
    // The slot is used as an array index on the next line, so a negative result has to stop the
    // test here.
    ASSERT_GE (slot, 0);
    ASSERT_STREQ (vt::core::builtInSlotNames[slot], "Cutoff");

    // What a host's wrapper hears of the slots' gestures: (slot, begins).
    struct Host : juce::AudioProcessorListener
    {
        std::vector<std::pair<int, bool>> gestures;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { gestures.emplace_back (index, true); }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { gestures.emplace_back (index, false); }
    } host;
    processor.addListener (&host);

    {
        std::unique_ptr<VeltrancioAudioProcessorEditor> editor (static_cast<VeltrancioAudioProcessorEditor*> (processor.createEditor()));
        editor->quickStartAutoShown = true;
        editor->setActiveTab (VeltrancioAudioProcessorEditor::Tab::Synth);
        auto& panel = editor->builtInSynthPanel;
        juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
        {
            juce::Graphics g (image);
            panel.paintEntireComponent (g, false);
        }
        const auto knob = vt::panels::knobCentreFromTop (panel.getLayout().knobTops[static_cast<size_t> (vt::panels::cutoffKnob)]);
        const double cutoffBefore = processor.builtInSynth.getFilterCutoff();
        panel.mouseDown (vt::test::mouseAt (panel, knob.x, knob.y));
        // Five steps of 8 pixels end 40 pixels below the press point. Dragging down lowers the
        // value, hence the check for a smaller cutoff.
        for (int step = 1; step <= 5; ++step)
            panel.mouseDrag (vt::test::mouseAt (panel, knob.x, knob.y + 8.0f * static_cast<float> (step)));
        ASSERT_LT (processor.builtInSynth.getFilterCutoff(), cutoffBefore) << "the drag did not reach the cutoff";
        // Five drag steps still give a single begin, so the gesture belongs to the hold and not to
        // each movement.
        ASSERT_EQ (host.gestures, (std::vector<std::pair<int, bool>> { { slot, true } })) << "the knob taken hold of";

        // No mouseUp was sent. The end of the gesture expected below can therefore only come from
        // taking the editor down with the knob still held.
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }
    // Comparing the whole list catches a missing end as well as one sent twice.
    EXPECT_EQ (host.gestures, (std::vector<std::pair<int, bool>> { { slot, true }, { slot, false } }))
        << "the host still holds the slot touched";

    // The host's automation, as its wrapper applies a value: the cutoff follows it.
    for (const float value : { 0.2f, 0.7f })
    {
        auto* parameter = static_cast<juce::AudioProcessorParameter*> (processor.getMappableParameter (slot));
        parameter->setValue (value);
        // setValue alone does not notify the parameter's listeners, so the message is sent
        // separately. Two different values are tried so that a cutoff stuck at one of them cannot
        // pass.
        parameter->sendValueChangedMessageToListeners (value);
        EXPECT_NEAR (vt::core::builtInSlotValue (processor.builtInSynth, slot), value, 1e-3) << "the host's value " << value;
    }
    // The listener was declared after the processor and is destroyed before it, so it has to be
    // taken off the list while both exist.
    processor.removeListener (&host);
    root.getFile().deleteRecursively();
}
