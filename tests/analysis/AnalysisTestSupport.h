/*
 * Makes test signals and gives tests files and waiting to work with. melody strings together
 * harmonicTone results with silence between, and writeWav stores channels of such samples on disk,
 * for instance in a TempFolder that vanishes with its object. The generators cut seconds times
 * rate down to whole frames, so lengths can fall just short of the time asked for.
 */
#pragma once
#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace vt::test::analysis
{
inline std::vector<float> sine (double hz, double rate, int frames, float amplitude = 0.5f)
{
    std::vector<float> v (static_cast<size_t> (frames));
    for (int i = 0; i < frames; ++i)
        v[static_cast<size_t> (i)] = amplitude * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * hz * i / rate));
    return v;
}

/** A tone of a fundamental and a second harmonic (`second` of the fundamental's amplitude)
    whose pitch moves along `keyAt` (seconds to MIDI note), with linear fades in and out. */
inline std::vector<float> harmonicTone (const std::function<double (double)>& keyAt, double seconds, double rate, double second,
                                        double fadeSeconds, float amplitude = 0.5f)
{
    // A fade of at least one frame keeps the divisions below from dividing by zero.
    const int frames = static_cast<int> (seconds * rate), fade = std::max (1, static_cast<int> (fadeSeconds * rate));
    std::vector<float> v (static_cast<size_t> (frames));
    double phase = 0.0;
    for (int i = 0; i < frames; ++i)
    {
        // With a fade of 100 frames, frame 0 has gain 0, frame 50 has 0.5 and frame 100 has 1; the
        // last frame is 0 again.
        const double gain = std::min ({ 1.0, static_cast<double> (i) / fade, static_cast<double> (frames - 1 - i) / fade });
        v[static_cast<size_t> (i)] = amplitude * static_cast<float> (gain * (std::sin (phase) + second * std::sin (2.0 * phase)));
        // The phase is summed step by step, so a moving pitch bends the wave without a jump. Key
        // 69 advances it at 440 Hz, key 81 at 880 Hz.
        phase += juce::MathConstants<double>::twoPi * 440.0 * std::pow (2.0, (keyAt (i / rate) - 69.0) / 12.0) / rate;
    }
    return v;
}

/** A melody of steady tones, each `toneSeconds` long and followed by a rest, after a lead-in
    of silence. */
inline std::vector<float> melody (const std::vector<int>& keys, double rate, double second, double fadeSeconds,
                                  double leadSeconds = 0.0, double toneSeconds = 0.5, double restSeconds = 0.1)
{
    // With the default lengths and no lead-in, the second key starts at 0.6 s and the third at 1.2
    // s.
    std::vector<float> v (static_cast<size_t> (leadSeconds * rate), 0.0f);
    for (const int key : keys)
    {
        const auto tone = harmonicTone ([key] (double) { return key; }, toneSeconds, rate, second, fadeSeconds);
        v.insert (v.end(), tone.begin(), tone.end());
        v.insert (v.end(), static_cast<size_t> (restSeconds * rate), 0.0f);
    }
    return v;
}

/** Writes a 24-bit WAV file through the framework's writer. */
inline void writeWav (const juce::File& file, const std::vector<std::vector<float>>& channels, double rate)
{
    // An output stream on an existing file appends to it, so old contents must go first.
    file.deleteFile();
    // The first channel sets the length: there must be at least one channel, and none longer than
    // the first.
    juce::AudioBuffer<float> buffer ((int) channels.size(), (int) channels[0].size());
    for (size_t c = 0; c < channels.size(); ++c)
        buffer.copyFrom ((int) c, 0, channels[c].data(), (int) channels[c].size());
    juce::WavAudioFormat wav;
    auto stream = file.createOutputStream();
    ASSERT_NE (stream, nullptr);
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, (unsigned) channels.size(), 24, {}, 0));
    ASSERT_NE (writer, nullptr);
    // The writer now owns the stream and deletes it. Released only here, the stream is still freed
    // by its own pointer if no writer was made.
    stream.release();
    writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

struct TempFolder
{
    // Declared before folder, which takes its path from it.
    juce::TemporaryFile temp;
    juce::File folder = temp.getFile();
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }
    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }
};

/** Waits for a condition with a deadline. */
inline bool waitFor (const std::function<bool()>& condition, double seconds = 20.0)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);
    while (! condition())
    {
        // The deadline is checked only after the condition has failed, so one that already holds
        // succeeds even with zero seconds.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    return true;
}
} // namespace vt::test::analysis
