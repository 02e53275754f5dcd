/*
 * Switches the Synth tab between the built-in synth, the built-in sampler and a hosted instrument.
 * The processor's flags hold the choice: each switch writes them first and then calls
 * showInstrumentPanels, which reads them back to decide what is visible and what the mapping strip
 * names.
 */
#include "editor/VeltrancioAudioProcessorEditor.h"

#include "core/SamplerNotice.h"
#include "core/VeltrancioAudioProcessor.h"
#include "instrument_panels/SynthKnobs.h"

namespace
{
const char* const builtInGuide = "Fully MPE compatible out of the box";
}

void VeltrancioAudioProcessorEditor::wireInstrumentPanels()
{
    builtInSynthPanel.setSynth (&processor.builtInSynth);
    builtInSynthPanel.onSamplerTab = [this] { useBuiltInSampler(); };
    // A knob the host's parameters reach tells the host it is being turned.
    builtInSynthPanel.onKnobGesture = [this] (int knob, bool begins) {
        // A negative setting means the host has no parameter for this knob, so its gesture is not
        // reported.
        if (const int setting = vt::panels::hostReachedSettingOfKnob (knob); setting >= 0)
            processor.touchBuiltInSetting (setting, begins);
    };
    builtInSamplerPanel.setSampler (&processor.builtInSampler);
    builtInSamplerPanel.onSwitchToSynth = [this] { switchToSynthFromSampler(); };
    builtInSamplerPanel.fileProblem = [this] { return vt::core::samplerFileProblem (processor); };
    // Added hidden; showInstrumentPanels makes it visible when its turn comes.
    addChildComponent (builtInSamplerPanel);

    mappingStrip.setProcessor (&processor);
    addChildComponent (mappingStrip);
}

// Shows at most one of the two built-in panels. The sampler flag is tested first and so wins over
// the synth flag, and with neither set and no instrument hosted the strip names the built-in
// synth.
void VeltrancioAudioProcessorEditor::showInstrumentPanels (bool shown)
{
    const bool sampler = processor.useSamplerMode.load();
    builtInSynthPanel.setVisible (shown && ! sampler);
    builtInSamplerPanel.setVisible (shown && sampler);
    mappingStrip.setVisible (shown);
    if (! shown)
        return;
    // The strip names the sound source as it is now: a project load may have changed it.
    if (sampler)
        mappingStrip.setSynthInfo ("Veltrancio Sampler", builtInGuide, 0);
    else if (processor.useBuiltInSynth.load() || processor.pluginHost.getInstrument() == nullptr)
        mappingStrip.setSynthInfo ("Veltrancio Synth", builtInGuide, 0);
    else
        mappingStrip.setSynthInfo (processor.pluginHost.getPluginName(), {}, -1);
    mappingStrip.refreshSlotNames();
}

void VeltrancioAudioProcessorEditor::useBuiltInSynth()
{
    // The editor has to go before the instrument it belongs to is unloaded.
    hostedPluginEditor.clearHostedEditor();
    processor.pluginHost.unloadPlugin();
    processor.useBuiltInSynth.exchange (true);
    processor.useSamplerMode.exchange (false);
    processor.resetMappingsForBuiltInSynth();
    hostedPluginEditor.setVisible (false);
    // The panel takes over the hosted view's place, or keeps its own bounds if that view has not
    // been laid out.
    builtInSynthPanel.setBounds (hostedPluginEditor.getBounds().isEmpty() ? builtInSynthPanel.getBounds()
                                                                            : hostedPluginEditor.getBounds());
    // On another tab this keeps the panels hidden, while the flags already hold the new choice.
    showInstrumentPanels (activeTab == Tab::Synth);
    refreshSynthTabLabel();
    synthTabButton.repaint();
    repaint();
}

void VeltrancioAudioProcessorEditor::useBuiltInSampler()
{
    // The synth flag and any hosted instrument are left alone.
    processor.useSamplerMode.exchange (true);
    builtInSamplerPanel.setBounds (builtInSynthPanel.getBounds());
    showInstrumentPanels (activeTab == Tab::Synth);
    repaint();
}

void VeltrancioAudioProcessorEditor::switchToSynthFromSampler()
{
    processor.useSamplerMode.exchange (false);
    builtInSynthPanel.setBounds (builtInSamplerPanel.getBounds());
    showInstrumentPanels (activeTab == Tab::Synth);
    repaint();
}
