#pragma once
#include "instruments/synth/BuiltInSynth.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <cmath>
#include <vector>

namespace vt::test::synth
{
/** Pitch-bend message for a bend of `semitones` on a channel whose full range is `range`. */
inline juce::MidiMessage bendMessage (int channel, double semitones, double range)
{
    const int value = juce::jlimit (0, 16383, static_cast<int> (std::lround (8192.0 + semitones / range * 8192.0)));
    return juce::MidiMessage::pitchWheel (channel, value);
}

/** A synthesiser set up for measurements: plain sine, one copy, no filter,
    instant attack and full sustain, deterministic start phase, 0 dB. */
inline void makePlain (BuiltInSynth& synth, double sampleRate = 48000.0)
{
    synth.setWaveform (0);
    synth.setUnisonVoices (1);
    synth.setFilterEnabled (false);
    synth.setAttack (0.0);
    synth.setHold (0.0);
    synth.setDecay (0.0);
    synth.setSustain (1.0);
    synth.setRelease (0.0);
    synth.setPhaseRandom (0.0);
    synth.setPhaseOffset (0.0);
    synth.setLevelDb (0.0f);
    synth.setSampleRate (sampleRate);
}

/** Renders `blocks` blocks of `blockSize`; `midiForBlock(i)` supplies each block's MIDI.
    Returns the left and right output concatenated. */
struct Rendered
{
    std::vector<float> left, right;
};

template <typename MidiForBlock>
Rendered renderEachBlock (BuiltInSynth& synth, int blocks, int blockSize, MidiForBlock&& midiForBlock)
{
    Rendered out;
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int b = 0; b < blocks; ++b)
    {
        const juce::MidiBuffer midi = midiForBlock (b);
        synth.renderNextBlock (buffer, midi);
        out.left.insert (out.left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        out.right.insert (out.right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + blockSize);
    }
    return out;
}

inline Rendered renderBlocks (BuiltInSynth& synth, int blocks, int blockSize, const juce::MidiBuffer& firstBlockMidi)
{
    return renderEachBlock (synth, blocks, blockSize, [&] (int b) { return b == 0 ? firstBlockMidi : juce::MidiBuffer(); });
}

/** Frequency from rising zero crossings, interpolated, over samples [from, to). */
inline double measureFrequency (const std::vector<float>& x, double sampleRate, size_t from, size_t to)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = std::max<size_t> (from, 1); i < to && i < x.size(); ++i)
    {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double t = static_cast<double> (i - 1) + x[i - 1] / (x[i - 1] - x[i]);
            if (first < 0.0)
                first = t;
            else
                ++crossings;
            last = t;
        }
    }
    return crossings > 0 ? crossings * sampleRate / (last - first) : 0.0;
}

inline float peakOf (const std::vector<float>& x, size_t from, size_t to)
{
    float peak = 0.0f;
    for (size_t i = from; i < to && i < x.size(); ++i)
        peak = std::max (peak, std::abs (x[i]));
    return peak;
}
} // namespace vt::test::synth
