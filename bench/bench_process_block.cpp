// Cost of one audio block: 1,000 curved notes (about 14 sounding at once on the built-in
// synthesiser), 4 CC lanes, 512 samples at 48 kHz. "budget" is the share of the block's
// real-time budget (512 / 48000 s) that processBlock takes; the target is at most 0.02.
#include "core/VeltrancioAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
struct Transport : juce::AudioPlayHead
{
    double ppq = 0.0;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setPpqPosition (ppq);
        info.setBpm (120.0);
        info.setIsPlaying (true);
        return info;
    }
};

void fillSketch (VeltrancioAudioProcessor& p)
{
    // Starts every quarter beat, 3.5 beats long: 14 notes overlap at any moment.
    for (int i = 0; i < 1000; ++i)
    {
        NoteData n;
        n.nn = 40 + (i * 5) % 48;
        n.start = i * 0.25;
        n.len = 3.5;
        PitchPoint a (0.0, 0.0), b (0.4, 1.5), c (0.8, -1.0), d (1.0, 0.5);
        b.hix = -0.1;
        b.hiy = 0.5;
        b.hox = 0.1;
        b.hoy = -0.5;
        c.hox = 0.05;
        c.hoy = 0.3;
        n.PP = { a, b, c, d };
        n.PressP = { PitchPoint (0.0, 0.3), PitchPoint (0.5, 1.0), PitchPoint (1.0, 0.2) };
        n.SlideP = { PitchPoint (0.0, 0.5), PitchPoint (1.0, 0.9) };
        p.sketchStore.insertNote (n);
    }
    std::vector<CCLane> lanes;
    for (int i = 0; i < 4; ++i)
    {
        CCLane lane;
        lane.id = i + 1;
        lane.cc = i == 3 ? -1 : 1 + i;
        lane.ch = 1;
        for (int k = 0; k <= 64; ++k)
            lane.CCP.emplace_back (k * 4.0, (k % 2) ? 0.9 : 0.1);
        lanes.push_back (lane);
    }
    p.sketchStore.setLanes (lanes);
}
} // namespace

static void BM_ProcessBlock (benchmark::State& state)
{
    constexpr int blockSize = 512;
    constexpr double rate = 48000.0;
    auto processor = std::make_unique<VeltrancioAudioProcessor>();
    Transport transport;
    processor->setPlayHead (&transport);
    processor->prepareToPlay (rate, blockSize);
    processor->loopLengthBeats.store (250.0);
    processor->loopCount.store (2.0);
    fillSketch (*processor);

    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (65536);
    const double beatsPerBlock = blockSize / rate * 2.0;

    // Warm up into the sketch so the voices are busy.
    for (int i = 0; i < 400; ++i)
    {
        midi.clear();
        processor->processBlock (audio, midi);
        transport.ppq += beatsPerBlock;
    }

    double spentSeconds = 0.0;
    for (auto _ : state)
    {
        midi.clear();
        const auto start = std::chrono::steady_clock::now();
        processor->processBlock (audio, midi);
        spentSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        transport.ppq += beatsPerBlock;
        benchmark::DoNotOptimize (audio.getReadPointer (0));
    }
    const double budgetSeconds = blockSize / rate;
    state.counters["budget"] = spentSeconds / (double) state.iterations() / budgetSeconds;
    state.counters["voices"] = processor->outputEngine.getActiveVoices();
}
BENCHMARK (BM_ProcessBlock)->Unit (benchmark::kMicrosecond);
