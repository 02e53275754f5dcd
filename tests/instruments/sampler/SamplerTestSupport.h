/*
 * Builds the input and measures the output of sampler tests: samples and tones made in memory, a
 * sampler with plain settings, a loop that joins rendered blocks into one take, and a frequency
 * measurement on it. makePlain also sets the output rate, so it comes before the first render. A
 * take does not carry that rate, which is why measureFrequency has to be given it again.
 */
#pragma once
#include "instruments/sampler/BuiltInSampler.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace vt::test::sampler
{
/** A sample built in memory: one vector per channel, the given rate and root note, the loop
    [0, length) switched off. */
inline std::unique_ptr<SamplerSample> makeSample (const std::vector<std::vector<float>>& channels, double rate, int root)
{
    auto s = std::make_unique<SamplerSample>();
    // The first channel sets the length; the others must be at least as long, since they are read
    // up to it without a check.
    const int length = channels.empty() ? 0 : static_cast<int> (channels[0].size());
    s->data.setSize (static_cast<int> (channels.size()), length);
    for (size_t c = 0; c < channels.size(); ++c)
        for (int i = 0; i < length; ++i)
            s->data.setSample (static_cast<int> (c), i, channels[c][static_cast<size_t> (i)]);
    s->length = length;
    s->numChannels = static_cast<int> (channels.size());
    s->sampleRate = rate;
    s->name = "test";
    SamplerRegion r;
    r.loopEnd = length;
    r.rootNote = root;
    s->setRegion (r);
    return s;
}

inline std::vector<float> sine (double hz, double rate, int frames, float amplitude = 0.5f)
{
    std::vector<float> v (static_cast<size_t> (frames));
    for (int i = 0; i < frames; ++i)
        v[static_cast<size_t> (i)] = amplitude * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * hz * i / rate));
    return v;
}

/** A sampler that plays its sample plainly: no filter, instant attack, full sustain,
    instant release, 0 dB, at the given output rate. */
inline void makePlain (BuiltInSampler& s, double outputRate)
{
    s.setFilterEnabled (false);
    s.setAttack (0.0);
    s.setHold (0.0);
    s.setDecay (0.001);
    s.setSustain (1.0);
    s.setRelease (0.001);
    s.setLevelDb (0.0f);
    s.setSampleRate (outputRate);
}

struct Rendered
{
    std::vector<float> left, right;
};

/** Renders `blocks` blocks; `midiForBlock(i)` gives each block's MIDI. */
inline Rendered render (BuiltInSampler& s, int blocks, int blockSize, const std::function<juce::MidiBuffer (int)>& midiForBlock)
{
    Rendered out;
    // One buffer serves the whole take and is not cleared between blocks, so the result relies on
    // renderNextBlock writing each sample anew.
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int b = 0; b < blocks; ++b)
    {
        s.renderNextBlock (buffer, midiForBlock (b));
        out.left.insert (out.left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        out.right.insert (out.right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + blockSize);
    }
    return out;
}

inline juce::MidiBuffer noteOnAtStart (int channel, int note, int velocity = 127)
{
    juce::MidiBuffer m;
    m.addEvent (juce::MidiMessage::noteOn (channel, note, static_cast<juce::uint8> (velocity)), 0);
    return m;
}

/** Frequency from rising zero crossings over [from, to). */
inline double measureFrequency (const std::vector<float>& x, double rate, size_t from, size_t to)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = std::max<size_t> (from, 1); i < to && i < x.size(); ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            // The crossing is placed on a straight line between the two samples: -0.25 followed by
            // 0.75 puts it a quarter of a sample after i - 1.
            const double t = static_cast<double> (i - 1) + x[i - 1] / (x[i - 1] - x[i]);
            if (first < 0.0)
                first = t;
            else
                ++crossings;
            last = t;
        }
    // Whole periods over the time from the first to the last crossing: 3 periods in 300 samples at
    // 44100 give 441 Hz. Fewer than two crossings give 0.
    return crossings > 0 ? crossings * rate / (last - first) : 0.0;
}
} // namespace vt::test::sampler
