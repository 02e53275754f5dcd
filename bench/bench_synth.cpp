// Built-in synthesiser throughput: one minute of a fixed MPE stream at 48 kHz.
// Reported: xRealTime (seconds of audio per second of CPU) and ns per voice-sample.
#include "instruments/synth/BuiltInSynth.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double seconds = 60.0;
constexpr int numBlocks = static_cast<int> (seconds * sampleRate / blockSize);
constexpr int heldNotes = 14;

/** Fourteen notes held on member channels 2..15, each bending in a slow ramp
    that moves a little every block. */
std::vector<juce::MidiBuffer> makeStream()
{
    std::vector<juce::MidiBuffer> blocks (static_cast<size_t> (numBlocks));
    for (int b = 0; b < numBlocks; ++b)
    {
        auto& midi = blocks[static_cast<size_t> (b)];
        for (int v = 0; v < heldNotes; ++v)
        {
            const int channel = 2 + v;
            const int ramp = (b * 7 + v * 300) % 4096;
            midi.addEvent (juce::MidiMessage::pitchWheel (channel, 8192 - 2048 + ramp), v);
            if (b == 0)
            {
                midi.addEvent (juce::MidiMessage::channelPressureChange (channel, 100), v);
                midi.addEvent (juce::MidiMessage::noteOn (channel, 40 + v * 3, static_cast<juce::uint8> (100)), v + 1);
            }
        }
    }
    return blocks;
}

/** How the host moves the filter while the notes sound. */
enum class FilterMove
{
    still,     // the knobs stay where they are
    cutoff,    // the cutoff is set anew every block, sweeping up and down an octave and a half
    resonance  // the resonance is set anew every block, between 0.1 and 0.7
};

void renderMinute (benchmark::State& state, int unison, bool filterOn, double drive, FilterMove move = FilterMove::still)
{
    const auto stream = makeStream();
    BuiltInSynth synth;
    synth.setUnisonVoices (unison);
    synth.setFilterEnabled (filterOn);
    synth.setFilterType (static_cast<int> (FilterType::LowPass24));
    synth.setFilterCutoff (2500.0);
    synth.setFilterResonance (0.3);
    synth.setFilterDrive (drive);
    synth.setWaveform (1);
    synth.setSustain (0.8);
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (auto _ : state)
    {
        state.PauseTiming();
        synth.setSampleRate (sampleRate);
        state.ResumeTiming();

        int block = 0;
        for (const auto& midi : stream)
        {
            // A slow triangle, one round every 256 blocks (2.7 s).
            const double sweep = std::abs (((block++ & 255) - 128) / 128.0);
            if (move == FilterMove::cutoff)
                synth.setFilterCutoff (800.0 * std::exp2 (1.5 * sweep));
            else if (move == FilterMove::resonance)
                synth.setFilterResonance (0.1 + 0.6 * sweep);
            synth.renderNextBlock (buffer, midi);
        }
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    const double audioSeconds = static_cast<double> (numBlocks) * blockSize / sampleRate;
    const double voiceSamples = static_cast<double> (numBlocks) * blockSize * heldNotes;
    const auto iterations = static_cast<double> (state.iterations());
    state.counters["xRealTime"] = benchmark::Counter (audioSeconds * iterations, benchmark::Counter::kIsRate);
    state.counters["nsPerVoiceSample"] = benchmark::Counter (voiceSamples * iterations * 1e-9,
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/** Target: at least 10x real time on one core. */
void BM_SynthHeavy_Unison7_LP24_Drive (benchmark::State& state) { renderMinute (state, 7, true, 0.5); }

/** Target: at least 100x real time on one core. */
void BM_SynthLight_Unison1 (benchmark::State& state) { renderMinute (state, 1, true, 0.0); }

/** A filter moved by the host every block keeps it gliding nearly all the time: beside the
    still case below, at most 1.25 x its cost. Fourteen voices (all the synthesiser has), one
    oscillator each, LP 24 without drive, so the filter is a large part of the voice. */
void BM_SynthFilterStill (benchmark::State& state) { renderMinute (state, 1, true, 0.0, FilterMove::still); }
void BM_SynthFilterCutoffSwept (benchmark::State& state) { renderMinute (state, 1, true, 0.0, FilterMove::cutoff); }
void BM_SynthFilterResonanceSwept (benchmark::State& state) { renderMinute (state, 1, true, 0.0, FilterMove::resonance); }
} // namespace

BENCHMARK (BM_SynthHeavy_Unison7_LP24_Drive)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SynthLight_Unison1)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SynthFilterStill)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SynthFilterCutoffSwept)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SynthFilterResonanceSwept)->Unit (benchmark::kMillisecond);
