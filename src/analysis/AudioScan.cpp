#include "analysis/AudioScan.h"

#include <cmath>

AudioScan::~AudioScan() = default;

void AudioScan::setReferenceAudio (const juce::AudioBuffer<float>& mono, double samplesPerBeat, float gain)
{
    const std::lock_guard lock (sampleLock);
    referenceSamples.makeCopyOf (mono);
    referenceSamplesPerBeat = samplesPerBeat;
    referenceGain = gain;
    referenceLength.store (mono.getNumChannels() > 0 ? mono.getNumSamples() : 0);
}

void AudioScan::clearReferenceAudio()
{
    const std::lock_guard lock (sampleLock);
    referenceLength.store (0);
    referenceSamples.setSize (0, 0);
}

void AudioScan::mixReferenceAudio (juce::AudioBuffer<float>& audio, double beat, double beatsPerSample) noexcept
{
    const std::unique_lock lock (sampleLock, std::try_to_lock);
    if (! lock.owns_lock())
        return;
    const int length = referenceSamples.getNumSamples();
    if (length <= 0 || referenceSamples.getNumChannels() == 0 || referenceSamplesPerBeat <= 0.0)
        return;

    const float* src = referenceSamples.getReadPointer (0);
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        const auto pos = (long long) std::floor ((beat + i * beatsPerSample) * referenceSamplesPerBeat);
        if (pos < 0 || pos >= length)
            continue;
        const float s = src[pos] * referenceGain;
        for (int c = 0; c < audio.getNumChannels(); ++c)
            audio.addSample (c, i, s);
    }
}
