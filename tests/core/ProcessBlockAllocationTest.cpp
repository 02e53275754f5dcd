#include "ProcessorTestRig.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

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
