#include "ProcessorTestRig.h"

#include "model/ChopExpansion.h"

#include <gtest/gtest.h>

using vt::test::ProcessorRig;

namespace
{
TriggerCue cue (int note, double beat)
{
    TriggerCue c;
    c.note = note;
    c.beat = beat;
    return c;
}

juce::MidiMessage keyOn (int ch, int note, int vel = 100) { return juce::MidiMessage::noteOn (ch, note, (juce::uint8) vel); }
juce::MidiMessage keyOff (int ch, int note) { return juce::MidiMessage::noteOff (ch, note); }

struct TriggerRig : ProcessorRig
{
    explicit TriggerRig (bool poly = false)
    {
        processor->playbackMode.store (1);
        processor->triggerPolyMode.store (poly ? 1 : 0);
    }

    void cues (std::vector<TriggerCue> list)
    {
        processor->triggerCues = std::move (list);
        processor->publishTriggerCues();
    }

    /** The block start beat of the next block. */
    double playhead() const { return processor->internalPlayhead.load(); }
};
} // namespace

// Which cue a key starts: the exact key first, then the any-key cue; pitch classes with allOctaves.
TEST (TriggerPlayback, KeysChooseTheirCues)
{
    struct Case
    {
        int key;
        bool allOctaves;
        int cueIndex;
        double beat;
    };
    for (const auto c : { Case { 60, false, 0, 0.0 }, Case { 62, false, 1, 8.0 }, Case { 72, true, 0, 0.0 },
                          Case { 72, false, 1, 8.0 } })
    {
        TriggerRig rig;
        auto first = cue (60, 0.0);
        first.allOctaves = c.allOctaves;
        auto any = cue (0, 8.0);
        any.anyKey = true;
        rig.cues ({ first, any });
        rig.runWith ({ keyOn (1, c.key) });
        auto& p = *rig.processor;
        EXPECT_EQ (p.heldTriggerKeys.cueFor (c.key), c.cueIndex) << c.key;
        EXPECT_EQ (p.monoCueIndex, c.cueIndex);
        EXPECT_TRUE (p.localPlayActive.load());
        EXPECT_TRUE (p.triggerActive.load());
        EXPECT_GE (rig.playhead(), c.beat);
        EXPECT_LT (rig.playhead(), c.beat + 0.1) << "playback starts at the cue's beat";
    }
}

// Without cues the single trigger key decides: -1 any key, otherwise only that key.
TEST (TriggerPlayback, EmptyCueListUsesTheSingleTriggerKey)
{
    TriggerRig any;
    any.runWith ({ keyOn (1, 50) });
    EXPECT_TRUE (any.processor->localPlayActive.load());

    TriggerRig single;
    single.processor->triggerNote.store (64);
    single.runWith ({ keyOn (1, 60) });
    EXPECT_FALSE (single.processor->localPlayActive.load()) << "other keys are ordinary input";
    EXPECT_TRUE (single.processor->heldTriggerKeys.empty());
    single.runWith ({ keyOn (1, 64) });
    EXPECT_TRUE (single.processor->localPlayActive.load());
    single.runWith ({ keyOff (1, 64) });
    EXPECT_FALSE (single.processor->localPlayActive.load()) << "releasing the last key stops";
    EXPECT_FALSE (single.processor->triggerActive.load());
}

// Holding a key for cue 0 and pressing another key of cue 0 plays on; a key of cue 1 jumps.
TEST (TriggerPlayback, MonoLegatoContinuesAndAnotherCueJumps)
{
    TriggerRig rig;
    auto first = cue (60, 0.0);
    first.allOctaves = true;
    rig.cues ({ first, cue (50, 16.0) });
    rig.runWith ({ keyOn (1, 60) });
    for (int i = 0; i < 40; ++i)
        rig.run();
    const double before = rig.playhead();
    ASSERT_GT (before, 0.5);
    rig.runWith ({ keyOn (1, 48) });
    EXPECT_GT (rig.playhead(), before) << "legato: no restart";
    rig.runWith ({ keyOn (1, 50) });
    EXPECT_GE (rig.playhead(), 16.0);
    EXPECT_LT (rig.playhead(), 16.1);
}

// Learn: a velocity-0 note-on teaches nothing; the next key is handed over through the
// processor and the message thread writes it into the cue.
TEST (TriggerPlayback, LearnHandsTheKeyToTheMessageThread)
{
    TriggerRig rig;
    auto& p = *rig.processor;
    auto third = cue (40, 4.0);
    third.anyKey = true;
    rig.cues ({ cue (30, 0.0), cue (31, 2.0), third });
    p.triggerLearnCue.store (2);
    rig.runWith ({ keyOn (1, 65, 0) });
    EXPECT_EQ (p.triggerLearnCue.load(), 2);
    EXPECT_FALSE (p.applyLearnedTriggerKey());

    rig.runWith ({ keyOn (1, 67) });
    EXPECT_EQ (p.triggerLearnCue.load(), -1);
    EXPECT_EQ (p.triggerCues[2].note, 40) << "the audio thread never writes the message thread's list";
    ASSERT_TRUE (p.applyLearnedTriggerKey());
    EXPECT_EQ (p.triggerCues[2].note, 67);
    EXPECT_FALSE (p.triggerCues[2].anyKey);

    rig.runWith ({ keyOff (1, 67) });
    rig.runWith ({ keyOn (1, 67) });
    EXPECT_EQ (p.monoCueIndex, 2) << "the published copy plays the learned key";
}

// A preview note queued from the interface is learned when the host sent none.
TEST (TriggerPlayback, LearnLooksAtQueuedPreviews)
{
    TriggerRig rig;
    auto& p = *rig.processor;
    rig.cues ({ cue (30, 0.0) });
    p.triggerLearnCue.store (0);
    p.pushPreviewMidi (juce::MidiMessage::noteOn (16, 71, (juce::uint8) 90));
    rig.run();
    ASSERT_TRUE (p.applyLearnedTriggerKey());
    EXPECT_EQ (p.triggerCues[0].note, 71);
}

// Poly: each key takes a voice; the ninth finds none; a key released at sample 200 ends its
// voice's notes at sample 200.
TEST (TriggerPlayback, PolyVoicesStartAndReleaseAtTheirSample)
{
    TriggerRig rig (true);
    auto& p = *rig.processor;
    p.sketchStore.addNote (60, 0.0, 8.0);
    rig.cues ({ [] { auto c = cue (0, 0.0); c.anyKey = true; return c; }() });
    rig.run(); // the snapshot

    std::vector<juce::MidiMessage> keys;
    for (int k = 0; k < 9; ++k)
        keys.push_back (keyOn (2, 40 + k));
    rig.runWith (keys);
    int active = 0;
    for (const auto& v : p.triggerVoices)
        active += v.active ? 1 : 0;
    EXPECT_EQ (active, 8);
    EXPECT_FALSE (p.heldTriggerKeys.contains (48)) << "the ninth key is not held";
    EXPECT_EQ (p.heldTriggerKeyCount.load(), 8);
    rig.run();

    rig.midi.clear();
    rig.midi.addEvent (keyOff (2, 41), 200);
    rig.render (512);
    const int voice = 1;
    EXPECT_FALSE (p.triggerVoices[(size_t) voice].active);
    EXPECT_FALSE (p.triggerVoiceViews[(size_t) voice].active.load());
    int offsAt200 = 0;
    for (const auto meta : rig.midi)
        if (meta.getMessage().isNoteOff() && meta.samplePosition == 200)
            ++offsAt200;
    EXPECT_EQ (offsAt200, 1) << "exactly that voice's note ends, at the key's sample";
}

// A pressure route on the trigger channel reaches the engine's modulation and bends the output.
TEST (TriggerPlayback, PressureRouteBendsTheOutput)
{
    TriggerRig rig;
    auto& p = *rig.processor;
    p.sketchStore.addNote (60, 0.0, 16.0);
    rig.cues ({ cue (60, 0.0) });
    TriggerModRoute r;
    r.Src = 2;
    r.Tgt = 1;
    ASSERT_GT (p.addTriggerModRoute (r), 0);
    rig.run();

    rig.runWith ({ keyOn (3, 60), juce::MidiMessage::channelPressureChange (3, 127) });
    for (int i = 0; i < 3; ++i)
        rig.run();
    EXPECT_NEAR (p.outputEngine.triggerModulation().globalSlot.pitchOffset, 12.0f, 1e-3f);
    rig.runWith ({ juce::MidiMessage::channelPressureChange (3, 0) });
    EXPECT_NEAR (p.outputEngine.triggerModulation().globalSlot.pitchOffset, -12.0f, 1e-3f);
    EXPECT_EQ (p.triggerInput.pressure.load(), 0);

    rig.runWith ({ keyOff (3, 60) });
    rig.run();
    EXPECT_EQ (p.outputEngine.triggerModulation().globalSlot.pitchOffset, 0.0f) << "neutral once the key is up";
}

// Route ids stay with their routes: after deleting one, an edit by id changes the right route.
TEST (TriggerPlayback, RouteIdsSurviveDeletion)
{
    VeltrancioAudioProcessor p;
    TriggerModRoute r;
    r.Src = 2;
    r.Tgt = 1;
    const int a = p.addTriggerModRoute (r);
    const int b = p.addTriggerModRoute (r);
    const int c = p.addTriggerModRoute (r);
    ASSERT_TRUE (a > 0 && b > a && c > b);
    ASSERT_TRUE (p.removeTriggerModRoute (a));
    ASSERT_TRUE (p.editTriggerModRoute (c, [] (TriggerModRoute& x) { x.OutMax = 3.0; x.id = 999; }));
    ASSERT_EQ (p.triggerModRoutes.size(), 2u);
    EXPECT_EQ (p.triggerModRoutes[0].id, b);
    EXPECT_EQ (p.triggerModRoutes[0].OutMax, 12.0);
    EXPECT_EQ (p.triggerModRoutes[1].id, c);
    EXPECT_EQ (p.triggerModRoutes[1].OutMax, 3.0);
    EXPECT_FALSE (p.editTriggerModRoute (a, [] (TriggerModRoute& x) { x.OutMax = 1.0; }));
    EXPECT_FALSE (p.removeTriggerModRoute (a));
    for (int i = 0; i < 20; ++i)
        p.addTriggerModRoute (r);
    EXPECT_EQ ((int) p.triggerModRoutes.size(), TriggerModRoute::maxRoutes);
    EXPECT_EQ (p.addTriggerModRoute (r), 0);
}

// Mono without looping stops half a beat after the last note; with looping it wraps to the cue.
TEST (TriggerPlayback, MonoStopsAfterTheNotesOrLoopsInTheWindow)
{
    TriggerRig once;
    once.processor->triggerLoopWhileHeld.store (false);
    once.processor->sketchStore.addNote (60, 0.0, 1.0);
    once.cues ({ cue (60, 0.0) });
    once.run();
    once.runWith ({ keyOn (1, 60) });
    for (int i = 0; i < 200 && once.processor->localPlayActive.load(); ++i)
        once.run();
    EXPECT_FALSE (once.processor->localPlayActive.load());
    EXPECT_GT (once.playhead(), 1.5);
    EXPECT_LT (once.playhead(), 1.6);

    TriggerRig loop;
    auto c = cue (60, 2.0);
    c.loopDur = 1.0;
    loop.cues ({ c });
    loop.runWith ({ keyOn (1, 60) });
    for (int i = 0; i < 200; ++i)
    {
        loop.run();
        ASSERT_GE (loop.playhead(), 2.0);
        ASSERT_LT (loop.playhead(), 3.0);
    }
}

namespace
{
/** Note ons and offs (sample from the key press, key, on or off) of a poly trigger voice held
    over the sketch `fill` builds, until `beats` have passed. */
std::vector<std::tuple<int, int, bool>> polyTriggerNotes (void (*fill) (SketchStore&), double beats)
{
    TriggerRig rig (true);
    auto& p = *rig.processor;
    fill (p.sketchStore);
    rig.cues ({ [] { auto c = cue (0, 0.0); c.anyKey = true; c.loopDur = 4.0; return c; }() });
    rig.run(); // the snapshot
    std::vector<std::tuple<int, int, bool>> events;
    const int blocks = (int) (beats * 24000.0 / 512.0) + 1; // 120 bpm at 48 kHz
    for (int b = 0; b < blocks; ++b)
    {
        if (b == 0)
            rig.runWith ({ keyOn (2, 50) });
        else
            rig.run();
        for (const auto meta : rig.midi)
            if (const auto m = meta.getMessage(); m.isNoteOnOrOff())
                events.emplace_back (b * 512 + meta.samplePosition, m.getNoteNumber(), m.isNoteOn());
    }
    return events;
}
} // namespace

// A held poly key over a chopped note plays its slices, at the same samples and keys as the
// same slices written as plain notes: the pieces handed over with the snapshot place exactly.
TEST (TriggerPlayback, PolyCopiesOfAChoppedNotePlayItsSlices)
{
    static const auto chopped = [] {
        NoteData n;
        n.nn = 64;
        n.start = 0.25;
        n.len = 2.5;
        n.chopOn = true;
        n.Chop.CSlice = { 0.0, 0.25, 0.5, 0.75, 1.0 };
        n.Chop.gap = 0.2;
        n.Chop.rs = 0.1;
        return n;
    }();
    const auto asChop = polyTriggerNotes ([] (SketchStore& s) { s.insertNote (chopped); }, 4.0);
    const auto asNotes = polyTriggerNotes ([] (SketchStore& s) {
        for (auto piece : expandChoppedNotes (std::vector<NoteData> { chopped }))
        {
            piece.playKey = 0;
            s.insertNote (piece);
        }
    }, 4.0);
    ASSERT_EQ (std::count_if (asChop.begin(), asChop.end(), [] (const auto& e) { return std::get<2> (e); }), 5)
        << "the head and four slices";
    EXPECT_EQ (asChop, asNotes);
    EXPECT_NEAR (std::get<0> (asChop.front()), 6000, 1) << "the head starts a quarter beat after the key";
}
