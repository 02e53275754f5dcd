#include "ProcessorTestRig.h"

#include "FullChordRecording.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>

using vt::test::ProcessorRig;

// Steady state on the audio thread: notes with curves, lanes, previews, the metronome, a
// hosted-instrument-free built-in synthesiser, loop wraps and transport stops. After the
// first block nothing may allocate.
TEST (ProcessBlockAllocation, ThousandsOfBlocksAllocateNothingAfterTheFirst)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    for (int i = 0; i < 64; ++i)
    {
        NoteData n;
        n.nn = 48 + (i * 7) % 36;
        n.start = (i % 32) * 0.5;
        n.len = 0.75 + (i % 3) * 0.5;
        n.PP = { PitchPoint (0.0, 0.0), PitchPoint (0.5, 1.5), PitchPoint (1.0, -0.5) };
        n.PressP = { PitchPoint (0.0, 0.2), PitchPoint (1.0, 0.9) };
        p.sketchStore.insertNote (n);
    }
    std::vector<CCLane> lanes;
    for (int i = 0; i < 4; ++i)
    {
        CCLane lane;
        lane.id = i + 1;
        lane.cc = i == 3 ? -1 : 1 + i;
        lane.ch = 1 + i;
        lane.CCP = { PitchPoint (0.0, 0.0), PitchPoint (8.0, 1.0), PitchPoint (16.0, 0.0) };
        lanes.push_back (lane);
    }
    p.sketchStore.setLanes (lanes);
    p.metronomeEnabled.store (true);
    p.captureEnabled.store (true);
    p.loopLengthBeats.store (16.0);
    p.loopCount.store (2.0);
    rig.head.playing = true;

    rig.run(); // the first block may size what it needs

    const std::uint8_t previewOn[] = { 0x9f, 67, 80 };
    const std::uint8_t previewOff[] = { 0x8f, 67, 0 };
    vt::test::AllocationCounter counter;
    for (int block = 1; block < 4000; ++block)
    {
        rig.head.ppq = block * 512.0 / 48000.0 * 2.0;
        rig.head.playing = (block % 1000) < 900; // stops now and then
        if (block % 10 == 0)
            p.previewRing.push (previewOn, 3);
        if (block % 10 == 5)
            p.previewRing.push (previewOff, 3);
        if (block % 700 == 0)
            p.stopRequested.store (true);
        rig.run();
    }
    EXPECT_EQ (counter.count(), 0);
}

// Recording a chord whose lists fill up, and handing all of it over in one block, allocates
// nothing on the audio thread.
TEST (ProcessBlockAllocation, RecordingAndReleasingAChordOfFullListsAllocatesNothing)
{
    ProcessorRig rig (480);
    vt::test::FullChordRecording chord (rig);
    chord.start(); // the first block may size what it needs
    vt::test::AllocationCounter counter;
    for (int i = 1; i <= chord.expressionBlocks; ++i)
        chord.express (i);
    chord.release();
    EXPECT_EQ (counter.count(), 0);
    EXPECT_EQ (rig.processor->recordedTakes.waiting(), chord.voices);
}

// Trigger playback copies the notes of its cues every block: copies of notes with long curves
// (beyond the room every copy gets) and with a pitch LFO, in poly and mono mode, are made in
// storage prepared beside the sketch, so playing the triggers allocates nothing, not even the
// first time a copy holds such a note.
TEST (ProcessBlockAllocation, TriggersOfNotesWithLongCurvesAllocateNothing)
{
    struct Case
    {
        int poly, points;
        bool shortLast; ///< the last note's curves are short (the others' get storage of their own)
    };
    for (const auto [poly, points, shortLast] : { Case { 1, 50, false }, Case { 0, 50, false }, Case { 1, 500, false },
                                                  Case { 0, 500, false }, Case { 1, 5000, false }, Case { 1, 5000, true } })
    {
        SCOPED_TRACE (testing::Message() << (poly == 1 ? "poly, " : "mono, ") << points << " points a curve"
                                         << (shortLast ? ", the last note short" : ""));
        ProcessorRig rig;
        auto& p = *rig.processor;
        p.playbackMode.store (1);
        p.triggerPolyMode.store (poly);
        for (int k = 0; k < 3; ++k)
        {
            NoteData n;
            n.nn = 60 + k;
            n.start = k * 0.5;
            n.len = 2.0;
            const int count = shortLast && k == 2 ? 30 : points;
            for (int i = 0; i < count; ++i)
                n.PP.push_back (PitchPoint (i / (count - 1.0), std::sin (i * 0.3)));
            n.PressP = n.PP;
            for (auto& pt : n.PressP)
                pt.value = std::abs (pt.value);
            if (k == 1)
            {
                LfoSegment lfo;
                lfo.t0 = 0.25;
                lfo.t1 = 0.75;
                for (int i = 0; i < 40; ++i)
                    lfo.GP.push_back (PitchPoint (0.25 + i / 78.0, std::sin (i * 0.8)));
                lfo.SP = { PitchPoint (0.0, 0.0), PitchPoint (0.5, 1.0), PitchPoint (1.0, 0.0) };
                n.LFO = { lfo };
            }
            p.sketchStore.insertNote (n);
        }
        TriggerCue c;
        c.anyKey = true;
        c.beat = 0.0;
        c.loopDur = 2.0;
        p.triggerCues = { c };
        p.publishTriggerCues();
        p.triggerLoopWhileHeld.store (true);
        rig.run(); // the first block takes the sketch and the storage prepared with it

        int noteOns = 0;
        vt::test::AllocationCounter counter;
        for (int block = 0; block < 400; ++block)
        {
            rig.midi.clear();
            if (block % 50 == 0)
                for (int key = 0; key < (poly == 1 ? 8 : 1); ++key)
                    rig.midi.addEvent (juce::MidiMessage::noteOn (1, 40 + key, (juce::uint8) 100), 0);
            if (block % 50 == 40)
                for (int key = 0; key < (poly == 1 ? 8 : 1); ++key)
                    rig.midi.addEvent (juce::MidiMessage::noteOff (1, 40 + key), 0);
            rig.render (512);
            for (const auto meta : rig.midi)
                noteOns += (meta.numBytes == 3 && (meta.data[0] & 0xf0) == 0x90 && meta.data[2] > 0 && meta.data[1] >= 60) ? 1 : 0;
        }
        EXPECT_EQ (counter.count(), 0);
        EXPECT_GT (noteOns, 8) << "the triggers played the sketch's notes";
    }
}

// With no sound running the audio side never takes the storage prepared for note copies. A
// dialog's preview takes its change back and makes it again at every step (here a pitch LFO
// on notes with long curves): the storage for those copies is made once, not with every change.
TEST (ProcessBlockAllocation, CopyStorageTheAudioSideHasNotTakenIsNotMadeAgainWithEachChange)
{
    VeltrancioAudioProcessor p;
    for (int k = 0; k < 3; ++k)
    {
        NoteData n;
        n.nn = 60 + 4 * k;
        n.start = k;
        n.len = 2.0;
        for (int i = 0; i < 50; ++i)
            n.PP.push_back (PitchPoint (i / 49.0, std::sin (i * 0.3)));
        p.sketchStore.insertNote (n);
    }
    const auto original = p.sketchStore.getNotes();
    const auto withLfo = [&original] {
        auto notes = original;
        for (auto& n : notes)
        {
            LfoSegment lfo;
            lfo.t0 = 0.25;
            lfo.t1 = 0.75;
            for (int i = 0; i < 40; ++i)
                lfo.GP.push_back (PitchPoint (0.25 + i / 78.0, std::sin (i * 0.8)));
            n.LFO = { lfo };
        }
        return notes;
    }();
    // A step of the preview: the notes as they were, then with the LFO.
    const auto step = [&] {
        p.sketchStore.replaceNotesById (original);
        p.sketchStore.replaceNotesById (withLfo);
    };
    step(); // the first LFO needs storage of a new shape
    step();

    constexpr int steps = 10;
    vt::test::AllocationCounter counter;
    for (int i = 0; i < steps; ++i)
        step();
    // Each change copies the three notes (a few dozen lists); storage for the copies holds a
    // thousand notes and more.
    EXPECT_LT (counter.count(), steps * 2 * 200) << "the copy storage was made again";
    EXPECT_EQ (p.sketchStore.getNotes(), withLfo);
}
