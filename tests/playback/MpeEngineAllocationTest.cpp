/*
 * Plays a dense, looping sketch through a fresh engine in each of two output modes and requires a
 * thousand rendered blocks to make no heap allocation. The sketch, the engine's settings, the
 * output buffer's storage and one warm-up block all come before the counter starts, so only steady
 * playback is measured. Loop wraps, a reset request and a stop with an immediate restart fall
 * inside the measured part.
 */
#include "EngineTestSupport.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace vt::test;

namespace
{
/** Dense, curved, overlapping notes: constant stealing and expression traffic. */
std::vector<NoteData> denseSketch (int count, double lengthBeats)
{
    std::vector<NoteData> notes;
    notes.reserve (static_cast<std::size_t> (count));
    for (int i = 0; i < count; ++i)
    {
        // Starts spread evenly over the sketch and lengths run from 0.5 to 1.5 beats. With 2000
        // notes in 8 beats, 250 start in each beat, so far more overlap than there are MIDI
        // channels.
        auto n = makeNote (i + 1, 36 + (i * 7) % 60, lengthBeats * i / count, 0.5 + (i % 5) * 0.25);
        n.PP = { PitchPoint (0.0, 0.0), PitchPoint (0.5, (i % 3) - 1.0), PitchPoint (1.0, 2.0) };
        n.PP[1].hox = 0.1;
        n.PP[1].hoy = 0.5;
        n.PressP = { PitchPoint (0.0, 0.2), PitchPoint (1.0, 0.9) };
        n.SlideP = { PitchPoint (0.0, 0.9), PitchPoint (1.0, 0.1) };
        n.PanP = { PitchPoint (0.0, 0.0), PitchPoint (1.0, 1.0) };
        n.prEd = n.slEd = n.paEd = true;
        if (i % 7 == 0)
            n.id = triggerKey (i + 1, i % 8);
        notes.push_back (std::move (n));
    }
    return notes;
}
} // namespace

TEST (MpeEngineAllocation, ThousandBlocksOfADenseSketchAllocateNothing)
{
    const auto notes = denseSketch (2000, 8.0);
    // About 0.0213 beats a block, so the thousand blocks cover some 21.3 beats and wrap the 8-beat
    // loop twice.
    const double blockBeats = 512.0 / 48000.0 * 2.0; // 120 bpm

    for (const int mode : { 0, 1 })
    {
        MpeOutputEngine engine;
        engine.setOutputMode (outputModeFromCode (mode));
        engine.triggerModulation().perVoice = true;
        engine.triggerModulation().voiceSlots[3].pitchOffset = 0.5f;
        engine.triggerModulation().extraCcCount = 1;
        engine.triggerModulation().extraCc[0] = { true, 1, 64, true, 0 };

        juce::MidiBuffer out;
        // Room is reserved up front because clear() keeps a MidiBuffer's storage; growth inside
        // the loop would be counted.
        out.ensureSize (1 << 20);
        double position = 0.0;
        engine.renderBlock (out, notes, position, position + blockBeats, 512, true);

        AllocationCounter counter;
        for (int b = 0; b < 1000; ++b)
        {
            out.clear();
            position += blockBeats;
            if (position >= 8.0)
                position -= 8.0; // loop wrap
            if (b == 400)
                engine.requestPlaybackReset();
            if (b == 600)
                engine.renderBlock (out, notes, position, position + blockBeats, 512, false); // stop
            engine.renderBlock (out, notes, position, position + blockBeats, 512, true);
        }
        EXPECT_EQ (counter.count(), 0) << "mode " << mode;
        // Guards against an empty pass: an engine that played nothing would also allocate nothing.
        EXPECT_GT (engine.getActiveVoices(), 0);
    }
}
