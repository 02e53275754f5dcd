// Built-in sampler throughput: fifteen voices (fourteen member channels and the audition
// voice) of a looped stereo sample with pitch sweeps, one minute at 48 kHz.
// Reported: xRealTime (seconds of audio per second of CPU). Target: at least 50.
#include "instruments/sampler/BuiltInSampler.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double seconds = 60.0;
// 60 * 48000 / 512 is exactly 5625 blocks. The cast truncates, so with a block size that does not
// divide the minute evenly the stream would be shorter than the `seconds` that renderMinute
// reports.
constexpr int numBlocks = static_cast<int> (seconds * sampleRate / blockSize);

std::unique_ptr<SamplerSample> makeStereoSample()
{
    auto s = std::make_unique<SamplerSample>();
    const int length = 3 * 44100;
    s->data.setSize (2, length);
    for (int i = 0; i < length; ++i)
    {
        const double t = i / 44100.0;
        s->data.setSample (0, i, (float) (0.4 * std::sin (juce::MathConstants<double>::twoPi * 220.0 * t) + 0.1 * std::sin (juce::MathConstants<double>::twoPi * 661.0 * t)));
        s->data.setSample (1, i, (float) (0.4 * std::sin (juce::MathConstants<double>::twoPi * 220.5 * t)));
    }
    s->length = length;
    s->numChannels = 2;
    s->sampleRate = 44100.0;
    SamplerRegion r;
    r.loopMode = 1;
    // The loop runs from frame 4410 to 127,890, a tenth of a second in from either end, which
    // leaves more frames outside it than the 2048 of the crossfade.
    r.loopStart = 4410;
    r.loopEnd = length - 4410;
    r.crossfadeLength = 2048;
    r.rootNote = 57;
    s->setRegion (r);
    return s;
}

/** Fifteen notes held, each sweeping its pitch bend a little every block. */
std::vector<juce::MidiBuffer> makeStream()
{
    std::vector<juce::MidiBuffer> blocks (static_cast<size_t> (numBlocks));
    for (int b = 0; b < numBlocks; ++b)
    {
        auto& midi = blocks[static_cast<size_t> (b)];
        for (int v = 0; v < 15; ++v)
        {
            const int channel = 2 + v;
            // Each voice starts 300 steps after the one before and climbs 13 per block, wrapping
            // at 4096, so the wheel stays within 6144..10239 around the centre 8192. Voice 14
            // starts at 4200 % 4096 = 104, a wheel value of 6248.
            const int ramp = (b * 13 + v * 300) % 4096;
            // The bend sits at sample v and the note-on at v + 1, so in the first block each
            // channel has its bend before its note starts.
            midi.addEvent (juce::MidiMessage::pitchWheel (channel, 8192 - 2048 + ramp), v);
            if (b == 0)
                midi.addEvent (juce::MidiMessage::noteOn (channel, 45 + v * 2, static_cast<juce::uint8> (100)), v + 1);
        }
    }
    return blocks;
}

// The MIDI is built before the loop, so only rendering is timed. The two cases differ in the
// interpolation flag alone.
void renderMinute (benchmark::State& state, bool hermite)
{
    const auto stream = makeStream();
    BuiltInSampler sampler;
    sampler.publishSample (makeStereoSample());
    sampler.setInterpolation (hermite);
    sampler.setFilterCutoff (6000.0);
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (auto _ : state)
    {
        state.PauseTiming();
        // The sampler gets its output rate here and nowhere else, so this has to come before the
        // first render; the pause keeps its cost out of the result.
        sampler.setSampleRate (sampleRate);
        state.ResumeTiming();
        for (const auto& midi : stream)
            sampler.renderNextBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    // A rate counter divides by CPU time: ten iterations in 6 s of CPU give 600 / 6 = 100.
    state.counters["xRealTime"] = benchmark::Counter (seconds * static_cast<double> (state.iterations()), benchmark::Counter::kIsRate);
}
} // namespace

static void BM_Sampler15VoicesHermiteLoop (benchmark::State& state) { renderMinute (state, true); }
static void BM_Sampler15VoicesLinearLoop (benchmark::State& state) { renderMinute (state, false); }
BENCHMARK (BM_Sampler15VoicesHermiteLoop)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_Sampler15VoicesLinearLoop)->Unit (benchmark::kMillisecond);
