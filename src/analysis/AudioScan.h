#pragma once
#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <mutex>

/** An audio file scanned into a spectrogram, and its reference playback in time with the
    beat. Here: the reference audio the audio block mixes in while playing. */
class AudioScan
{
public:
    AudioScan() = default;
    ~AudioScan();

    AudioScan (const AudioScan&) = delete;
    AudioScan& operator= (const AudioScan&) = delete;

    /** Message thread: mono reference audio, aligned so that beat 0 is sample 0. */
    void setReferenceAudio (const juce::AudioBuffer<float>& mono, double samplesPerBeat, float gain);
    void clearReferenceAudio();

    /** Any thread: whether reference audio of positive length is loaded. */
    bool hasReferenceAudio() const noexcept { return referenceLength.load() > 0; }
    int getReferenceLength() const noexcept { return referenceLength.load(); }

    /** Audio thread: adds the reference audio to every channel from the sample position of
        beat, advancing beatsPerSample per output sample. Skips the block rather than wait
        while the message thread replaces the audio. */
    void mixReferenceAudio (juce::AudioBuffer<float>& audio, double beat, double beatsPerSample) noexcept;

private:
    std::mutex sampleLock;
    juce::AudioBuffer<float> referenceSamples;
    double referenceSamplesPerBeat = 0.0;
    float referenceGain = 1.0f;
    std::atomic<int> referenceLength { 0 };
};
