#include "instruments/sampler/BuiltInSampler.h"

void BuiltInSampler::renderNextBlock (juce::AudioBuffer<float>& audio, const juce::MidiBuffer&) noexcept
{
    audio.clear();
}
