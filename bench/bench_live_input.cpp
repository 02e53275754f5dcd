// Cost of one audio block in live use: 8 poly trigger voices looping over a 1,000-note
// sketch, 4 modulation routes, and MPE recording of input on 15 channels (notes, bends,
// pressure and slide), 512 samples at 48 kHz. "budget" is the share of the block's real-time
// budget (512 / 48000 s) that processBlock takes; the target is at most 0.02.
#include "core/VeltrancioAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
void fillLiveSketch (VeltrancioAudioProcessor& p)
{
    for (int i = 0; i < 1000; ++i)
    {
        NoteData n;
        n.nn = 40 + (i * 5) % 48;
        n.start = i * 0.25;
        n.len = 1.0;
        n.PP = { PitchPoint (0.0, 0.0), PitchPoint (0.5, 1.0), PitchPoint (1.0, 0.0) };
        n.PressP = { PitchPoint (0.0, 0.3), PitchPoint (1.0, 0.9) };
        p.sketchStore.insertNote (n);
    }
    for (int k = 0; k < TriggerCue::maxCues; ++k)
    {
        TriggerCue c;
        c.note = 36 + k;
        c.beat = k * 8.0;
        c.loopDur = 4.0;
        p.triggerCues.push_back (c);
    }
    for (int src : { 1, 2, 3, 5 })
    {
        TriggerModRoute r;
        r.Src = src;
        r.Tgt = src == 5 ? 4 : 1 + src % 3;
        r.Bind = src % 3;
        r.BndCue = 1;
        r.ensureDefaultCurve();
        p.triggerModRoutes.push_back (r);
    }
    p.publishTriggerCues();
    p.playbackMode.store (1);
    p.triggerPolyMode.store (1);
    auto& rs = p.recordingState;
    rs.armed.store (true);
    rs.mpeMode.store (true);
    rs.recordPressure.store (true);
    rs.recordSlide.store (true);
}

void liveInput (juce::MidiBuffer& midi, int block)
{
    midi.clear();
    for (int ch = 1; ch <= 15; ++ch)
    {
        if (block % 64 == ch)
            midi.addEvent (juce::MidiMessage::noteOn (ch, 70 + ch, (juce::uint8) 90), 0);
        if (block % 64 == 40 + ch % 20)
            midi.addEvent (juce::MidiMessage::noteOff (ch, 70 + ch), 0);
        for (int s = 0; s < 4; ++s)
        {
            midi.addEvent (juce::MidiMessage::pitchWheel (ch, 8192 + ((block * 4 + s) * 37 + ch * 100) % 4000), s * 128);
            midi.addEvent (juce::MidiMessage::channelPressureChange (ch, (block + s + ch) % 128), s * 128 + 1);
            midi.addEvent (juce::MidiMessage::controllerEvent (ch, 74, (block * 3 + s + ch) % 128), s * 128 + 2);
        }
    }
}
} // namespace

static void BM_LiveInputBlock (benchmark::State& state)
{
    constexpr int blockSize = 512;
    constexpr double rate = 48000.0;
    auto processor = std::make_unique<VeltrancioAudioProcessor>();
    processor->prepareToPlay (rate, blockSize);
    fillLiveSketch (*processor);

    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (65536);

    // Eight trigger keys held (one per cue), on channel 16's neighbours so recording sees the rest.
    midi.clear();
    for (int k = 0; k < 8; ++k)
        midi.addEvent (juce::MidiMessage::noteOn (1, 36 + k, (juce::uint8) 100), k);
    processor->processBlock (audio, midi);

    int block = 0;
    double spentSeconds = 0.0;
    std::int64_t taken = 0;
    NoteData recorded;
    for (auto _ : state)
    {
        liveInput (midi, ++block);
        const auto start = std::chrono::steady_clock::now();
        processor->processBlock (audio, midi);
        spentSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize (audio.getReadPointer (0));
        // The editor's timer would take the recorded notes; here the rings are kept from filling up.
        if (block % 64 == 0)
            while (processor->popRecordedNote (recorded))
                ++taken;
    }
    int voices = 0;
    for (const auto& v : processor->triggerVoices)
        voices += v.active ? 1 : 0;
    const double budgetSeconds = blockSize / rate;
    state.counters["budget"] = spentSeconds / (double) state.iterations() / budgetSeconds;
    state.counters["triggerVoices"] = voices;
    state.counters["recordedNotes"] = (double) taken;
}
BENCHMARK (BM_LiveInputBlock)->Unit (benchmark::kMicrosecond);
