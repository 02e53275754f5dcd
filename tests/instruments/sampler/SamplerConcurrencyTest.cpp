#include "SamplerTestSupport.h"
#include "support/AllocationCounter.h"
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <thread>

using namespace vt::test::sampler;

TEST (SamplerConcurrency, RenderingAllocatesNothing)
{
    BuiltInSampler s;
    s.setSampleRate (48000);
    s.publishSample (makeSample ({ sine (220, 44100, 30000), sine (330, 44100, 30000) }, 44100, 57));
    s.setLoopMode (1);
    s.setLoopPoints (2000, 20000);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    s.renderNextBlock (buffer, midi);

    vt::test::AllocationCounter counter;
    for (int b = 0; b < 400; ++b)
    {
        midi.clear();
        const int ch = 2 + b % 15;
        midi.addEvent (juce::MidiMessage::pitchWheel (ch, (b * 97) % 16384), 0);
        midi.addEvent (juce::MidiMessage::channelPressureChange (ch, b % 128), 3);
        midi.addEvent (juce::MidiMessage::noteOn (ch, 40 + b % 40, (juce::uint8) 90), 5);
        if (b % 3 == 0)
            midi.addEvent (juce::MidiMessage::noteOff (2 + (b + 7) % 15, 60), 100);
        s.renderNextBlock (buffer, midi);
    }
    EXPECT_EQ (counter.count(), 0);
}

TEST (SamplerConcurrency, RepeatedLoadsNeverPileUp)
{
    // The synthesiser is the active source: the sampler renders nothing, yet every replaced
    // sample is freed at once.
    BuiltInSampler s;
    for (int i = 0; i < 50; ++i)
        s.publishSample (makeSample ({ std::vector<float> (1000, 0.1f) }, 44100, 60));
    EXPECT_EQ (s.getRetiredSampleCount(), 0);

    // While another thread renders, a replaced sample waits only for the block that may be
    // reading it.
    std::atomic<bool> stop { false };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 64);
        const auto m = noteOnAtStart (2, 60);
        while (! stop.load())
            s.renderNextBlock (buffer, m);
    });
    for (int i = 0; i < 300; ++i)
    {
        s.publishSample (makeSample ({ std::vector<float> (2000, 0.1f) }, 44100, 60));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
        while (s.getRetiredSampleCount() > 0 && std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::yield();
            s.freeRetiredSamples();
        }
        ASSERT_EQ (s.getRetiredSampleCount(), 0) << i;
    }
    stop.store (true);
    audio.join();
    s.freeRetiredSamples();
    EXPECT_EQ (s.getRetiredSampleCount(), 0);
}

TEST (SamplerConcurrency, RegionIsReadWholeWhileEdited)
{
    // The writer keeps loopEnd - loopStart at exactly 100; a torn read would show another span.
    BuiltInSampler s;
    s.publishSample (makeSample ({ std::vector<float> (100000, 0.1f) }, 44100, 60));
    const auto* sample = s.getCurrentSample();
    std::atomic<bool> stop { false };
    std::atomic<int> reads { 0 }, torn { 0 };
    std::thread reader ([&] {
        while (! stop.load())
        {
            SamplerRegion r;
            r.loopStart = -1;
            if (sample->tryReadRegion (r))
            {
                reads.fetch_add (1);
                if (r.loopEnd - r.loopStart != 100 && r.loopStart != 0)
                    torn.fetch_add (1);
            }
        }
    });
    // The reader backs off while a write is in flight, so on a slow machine (two cores under the
    // race detector) reads succeed far less often: wait for enough of them, with a long deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    for (int i = 1; reads.load() < 3000 && std::chrono::steady_clock::now() < deadline; ++i)
        s.setLoopPoints (i % 90000 + 1, i % 90000 + 101);
    stop.store (true);
    reader.join();
    EXPECT_GE (reads.load(), 3000);
    EXPECT_EQ (torn.load(), 0);
}
