#include "ProcessorTestRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using vt::test::ProcessorRig;

// The audio thread plays trigger keys with routes, learns keys and records MPE while the
// message thread edits cues and routes, takes learned keys and drains recorded notes. Run
// under ThreadSanitizer this shows the hand-overs are race-free; everywhere it shows that
// what was published is what plays.
TEST (LiveInputConcurrency, MessageThreadEditsWhileTheAudioThreadPlaysAndRecords)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    p.sketchStore.addNote (60, 0.0, 2.0);
    p.playbackMode.store (1);
    p.triggerPolyMode.store (1);
    p.recordingState.armed.store (true);
    p.recordingState.mpeMode.store (true);
    TriggerCue first, second;
    first.note = 40;
    second.note = 41;
    p.triggerCues = { first, second };
    p.publishTriggerCues();

    std::atomic<bool> done { false };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        juce::AudioBuffer<float> buffer (2, 256);
        for (int b = 0; b < 3000; ++b)
        {
            midi.clear();
            // Trigger keys (40..55; learned keys stay among them) hand over to each other, so
            // playback runs and the recorder takes the member-channel note on key 70.
            const int key = 40 + b % 16;
            midi.addEvent (juce::MidiMessage::noteOn (2, key, (juce::uint8) 100), 0);
            midi.addEvent (juce::MidiMessage::noteOff (2, 40 + (b + 15) % 16), 1);
            midi.addEvent (juce::MidiMessage::channelPressureChange (2, b % 128), 10);
            midi.addEvent (juce::MidiMessage::noteOn (5, 70, (juce::uint8) 90), 20);
            midi.addEvent (juce::MidiMessage::pitchWheel (5, 8192 + b % 3000), 30);
            midi.addEvent (juce::MidiMessage::noteOff (5, 70), 200);
            buffer.clear();
            p.processBlock (buffer, midi);
            blocks.store (b + 1);
        }
        done.store (true);
    });

    int learned = 0, recorded = 0, round = 0;
    while (! done.load())
    {
        ++round;
        TriggerModRoute r;
        r.Src = 1 + round % 6;
        r.Tgt = 1 + round % 5;
        const int id = p.addTriggerModRoute (r);
        if (round % 3 == 0)
            p.removeTriggerModRoute (id);
        p.editTriggerModRoute (id, [&] (TriggerModRoute& x) { x.OutMax = round % 24; });
        if ((int) p.triggerModRoutes.size() >= TriggerModRoute::maxRoutes)
        {
            p.triggerModRoutes.clear();
            p.publishTriggerModRoutes();
        }
        p.triggerCues[1].beat = round % 8;
        p.publishTriggerCues();
        if (p.triggerLearnCue.load() < 0)
            p.triggerLearnCue.store (round % 2);
        learned += p.applyLearnedTriggerKey() ? 1 : 0;
        NoteData n;
        while (p.popRecordedNote (n))
            ++recorded;
        std::this_thread::yield();
    }
    audio.join();
    learned += p.applyLearnedTriggerKey() ? 1 : 0;
    NoteData n;
    while (p.popRecordedNote (n))
        ++recorded;

    EXPECT_EQ (blocks.load(), 3000);
    EXPECT_GT (learned, 0);
    EXPECT_GT (recorded, 0);
    // The audio side ends up with exactly what the message thread published last.
    p.publishTriggerCues();
    const auto& setup = p.triggerSetup.acquire();
    EXPECT_EQ (setup.cues, p.triggerCues);
    EXPECT_EQ (setup.routes, p.triggerModRoutes);
}
