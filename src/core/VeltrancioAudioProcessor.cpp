#include "core/VeltrancioAudioProcessor.h"

#include "editor/VeltrancioAudioProcessorEditor.h"

VeltrancioAudioProcessor::VeltrancioAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

VeltrancioAudioProcessor::~VeltrancioAudioProcessor() = default;

void VeltrancioAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    currentSampleRate = sampleRate;
    currentBlockSize = samplesPerBlock;
}

void VeltrancioAudioProcessor::releaseResources() {}

void VeltrancioAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    buffer.clear();
}

juce::AudioProcessorEditor* VeltrancioAudioProcessor::createEditor()
{
    return new VeltrancioAudioProcessorEditor (*this);
}

void VeltrancioAudioProcessor::getStateInformation (juce::MemoryBlock&) {}

void VeltrancioAudioProcessor::setStateInformation (const void*, int) {}

bool VeltrancioAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.getMainOutputChannelSet() != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet().size() == 0;
}

// The one factory the plug-in wrappers call.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VeltrancioAudioProcessor();
}
