#pragma once
#include <juce_audio_basics/juce_audio_basics.h>

/** The built-in sampler. Until a sample is loaded it renders silence. */
class BuiltInSampler
{
public:
    BuiltInSampler() = default;
    ~BuiltInSampler() { freeRetiredSamples(); }

    BuiltInSampler (const BuiltInSampler&) = delete;
    BuiltInSampler& operator= (const BuiltInSampler&) = delete;

    /** Message thread: the rate goes to every voice and resets them. */
    void setSampleRate (double newRate) noexcept { sampleRate = newRate; }
    double getSampleRate() const noexcept { return sampleRate; }

    /** Audio thread: channel 1 is ignored, channels 2..15 drive voice channel - 2, channel 16
        the preview voice. Overwrites the buffer. */
    void renderNextBlock (juce::AudioBuffer<float>& audio, const juce::MidiBuffer& midi) noexcept;

    /** Message thread: frees the samples that the audio thread has let go of. */
    void freeRetiredSamples() noexcept {}

    bool hasSample() const noexcept { return false; }

private:
    double sampleRate = 44100.0;
};
