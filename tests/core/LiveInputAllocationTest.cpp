#include "ProcessorTestRig.h"

#include "model/ChopExpansion.h"

#include "platform/MidiDebugLog.h"
#include "platform/SpecialFolders.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

using vt::test::ProcessorRig;

namespace
{
void addLiveSketch (VeltrancioAudioProcessor& p)
{
    for (int i = 0; i < 64; ++i)
    {
        NoteData n;
        n.nn = 48 + (i * 5) % 30;
        n.start = (i % 32) * 0.5;
        n.len = 0.5 + (i % 4) * 0.5;
        n.PP = { PitchPoint (0.0, 0.0), PitchPoint (0.5, 1.0), PitchPoint (1.0, 0.0) };
        n.PressP = { PitchPoint (0.0, 0.3), PitchPoint (1.0, 0.8) };
        p.sketchStore.insertNote (n);
    }
    // Chopped notes under the cues: poly copies of them play as slices, head and tail pieces.
    for (int i = 0; i < 8; ++i)
    {
        NoteData n;
        n.nn = 50 + i;
        n.start = i + 0.25;
        n.len = 1.5;
        n.PP = { PitchPoint (0.0, 0.0), PitchPoint (1.0, 0.5) };
        n.PressP = { PitchPoint (0.0, 0.3), PitchPoint (1.0, 0.8) };
        n.chopOn = true;
        n.Chop.CSlice = { 0.0, 0.25, 0.5, 0.75, 1.0 };
        n.Chop.rs = (i % 2) * 0.2;
        n.Chop.re = 1.0 - (i % 3) * 0.1;
        if (i == 5)
        {
            n.Chop.mode = 1;
            n.Chop.CRG = { { 0.0, 0.3 }, { 0.5, 0.9 } };
        }
        p.sketchStore.insertNote (n);
    }
    // One looping cue per trigger key (40..47); the other keys are recorded.
    for (int k = 0; k < TriggerCue::maxCues; ++k)
    {
        TriggerCue c;
        c.note = 40 + k;
        c.beat = k;
        c.loopDur = 2.0;
        c.loopBack = k + 0.5;
        p.triggerCues.push_back (c);
    }
    for (int src : { 1, 2, 3, 5 })
    {
        TriggerModRoute r;
        r.Src = src;
        r.CC = 1;
        r.Tgt = src == 5 ? 4 : 1 + src % 3;
        r.Bind = src % 3;
        r.BndCue = 0;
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

/** Live input of one block: poly trigger keys held for a while, and MPE notes with expression
    on the other member channels. */
void liveInput (juce::MidiBuffer& midi, int block)
{
    midi.clear();
    const int phase = block % 200;
    for (int k = 0; k < 8; ++k)
    {
        if (phase == 10 + k)
            midi.addEvent (juce::MidiMessage::noteOn (2 + k, 40 + k, (juce::uint8) 100), k * 8);
        if (phase == 150 + k)
            midi.addEvent (juce::MidiMessage::noteOff (2 + k, 40 + k), k * 8);
        midi.addEvent (juce::MidiMessage::channelPressureChange (2 + k, (block * 7 + k) % 128), 100);
    }
    for (int ch = 2; ch <= 15; ++ch)
    {
        if (phase == 20 + ch)
            midi.addEvent (juce::MidiMessage::noteOn (ch, 70 + ch, (juce::uint8) 90), 200);
        if (phase == 120 + ch)
            midi.addEvent (juce::MidiMessage::noteOff (ch, 70 + ch), 200);
        midi.addEvent (juce::MidiMessage::pitchWheel (ch, 8192 + ((block * 37 + ch * 100) % 4000)), 300);
        midi.addEvent (juce::MidiMessage::controllerEvent (ch, 74, (block + ch) % 128), 310);
    }
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, block % 128), 400);
}
} // namespace

// Poly trigger voices over the sketch (chopped notes among it), four modulation routes, MPE recording of every member
// channel and the debug log switched on: after the first block nothing allocates.
TEST (LiveInputAllocation, TriggersRoutesAndRecordingAllocateNothingAfterTheFirstBlock)
{
    juce::TemporaryFile root;
    root.getFile().createDirectory();
    const vt::platform::ScopedFolderOverride folders (root.getFile());
    MidiDebugLog::instance().open();

    ProcessorRig rig;
    auto& p = *rig.processor;
    addLiveSketch (p);
    {
        const std::lock_guard lock (p.armedLaneMutex);
        p.armedLaneTargets = { { 74, 3, 1 } };
    }
    rig.run(); // the first block may size what it needs

    vt::test::AllocationCounter counter;
    int maxVoices = 0;
    bool playedPieces = false;
    for (int block = 1; block < 4000; ++block)
    {
        liveInput (rig.midi, block);
        rig.render (512);
        for (const auto& n : p.pendingTriggerNotes.notes())
            playedPieces = playedPieces || vt::chop::isPieceKey (n.playKey);
        int active = 0;
        for (const auto& v : p.triggerVoices)
            active += v.active ? 1 : 0;
        maxVoices = std::max (maxVoices, active);
    }
    const auto allocations = counter.count();
    MidiDebugLog::instance().stop();
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (maxVoices, 8) << "all eight poly voices played";
    EXPECT_TRUE (playedPieces) << "copies of chopped notes played as their pieces";
    EXPECT_GT (p.recordedTakes.waiting(), 0) << "notes were recorded";
}
