// A take recorded with no window open reaches the sketch and what the state saves: the message
// thread collects it by itself, as soon as the audio thread has finished notes to hand over.
// The host's main thread is the test's own: it gets a turn of the message loop every few blocks,
// as a busy host would give it.
#include "ProcessorTestRig.h"
#include "support/PumpUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

using vt::test::ProcessorRig;

namespace
{
constexpr vt::test::PumpUntil pumpUntil { 10000 };

/** Plain-mode recording at 120 BPM, 48 kHz, blocks of 480 samples (0.02 beat each), armed, with
    no editor. */
struct TakeRig : ProcessorRig
{
    TakeRig() : ProcessorRig (480)
    {
        processor->recordingState.armed.store (true);
        head.playing = true;
    }

    /** One block; `notesPerBlock` keys go down and the keys of the block before go up. */
    void block (int notesPerBlock)
    {
        midi.clear();
        for (int k = 0; k < notesPerBlock; ++k)
        {
            if (blocks > 0)
                midi.addEvent (juce::MidiMessage::noteOff (1, 30 + k), 0);
            midi.addEvent (juce::MidiMessage::noteOn (1, 30 + k, (juce::uint8) 100), 10);
        }
        head.ppq = beat;
        render (480);
        beat += 0.02;
        ++blocks;
    }

    /** Runs `count` blocks, the host's main thread taking a turn after every `blocksPerTurn`. */
    void play (int count, int notesPerBlock, int blocksPerTurn)
    {
        for (int b = 1; b <= count; ++b)
        {
            block (notesPerBlock);
            if (b % blocksPerTurn == 0)
                mainThreadTurn();
        }
    }

    /** The transport stops: the keys still down are let go and the recorder ends its pass. */
    void stop()
    {
        midi.clear();
        for (int k = 0; k < 16; ++k)
            midi.addEvent (juce::MidiMessage::noteOff (1, 30 + k), 0);
        head.ppq = beat;
        render (480);
        head.playing = false;
        run (480);
        blocks = 0;
        beat += 4.0;
    }

    /** One turn of the host's main thread: whatever is ready runs, nothing waits. */
    static void mainThreadTurn() { juce::MessageManager::getInstance()->runDispatchLoopUntil (0); }

    std::size_t notesInSketch() const { return processor->sketchStore.getNotes().size(); }

    double beat = 4.0;
    int blocks = 0;
};

/** The notes a fresh processor holds after loading `p`'s saved state. */
std::size_t notesSavedBy (VeltrancioAudioProcessor& p)
{
    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    auto loaded = std::make_unique<VeltrancioAudioProcessor>();
    loaded->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    return loaded->sketchStore.getNotes().size();
}
} // namespace

// Without a window the take lands in the sketch once the main thread gets a turn, however long
// it is: 600 notes, 60 between two turns of the main thread, all arrive and none is lost.
TEST (RecordingWithoutWindow, ALongTakeArrivesWholeInTheSketch)
{
    TakeRig rig;
    rig.play (100, 6, 10);
    rig.stop();
    ASSERT_TRUE (pumpUntil ([&] { return rig.notesInSketch() == 600; })) << rig.notesInSketch() << " of 600 notes arrived";
    EXPECT_EQ (rig.processor->recordedTakes.droppedTakes(), 0u);

    std::set<std::pair<int, double>> seen;
    for (const auto& n : rig.processor->sketchStore.getNotes())
        EXPECT_TRUE (seen.insert ({ n.nn, n.start }).second) << "note " << n.nn << " at " << n.start << " twice";
    EXPECT_EQ (notesSavedBy (*rig.processor), 600u) << "the saved state holds the take";
}

// A host saving right after a take, before its main thread had a turn, saves the take.
TEST (RecordingWithoutWindow, ASaveRightAfterTheTakeHoldsIt)
{
    TakeRig rig;
    rig.play (20, 3, 1000); // no turn of the main thread
    rig.stop();
    EXPECT_EQ (notesSavedBy (*rig.processor), 60u);
    EXPECT_EQ (rig.notesInSketch(), 60u) << "what was saved is in the sketch too";
}

// One pass of the recorder is one undo step, however many turns bring its notes in; an edit in
// between, or the next pass, starts a step of its own.
TEST (RecordingWithoutWindow, EachPassIsOneUndoStep)
{
    TakeRig rig;
    auto& store = rig.processor->sketchStore;
    rig.play (10, 2, 2); // 20 notes over five turns
    ASSERT_TRUE (pumpUntil ([&] { return rig.notesInSketch() == 18; })) << "the keys still down are not notes yet";

    store.pushUndoSnapshot(); // the musician draws a note while the take goes on
    store.addNote (90, 0.0, 1.0);
    rig.play (10, 2, 2);
    rig.stop();
    ASSERT_TRUE (pumpUntil ([&] { return rig.notesInSketch() == 41; }));

    rig.head.playing = true; // the second pass
    rig.play (5, 4, 1);
    rig.stop();
    ASSERT_TRUE (pumpUntil ([&] { return rig.notesInSketch() == 61; }));

    const std::size_t expectedAfterEachUndo[] = { 41, 19, 18, 0 };
    for (const auto expected : expectedAfterEachUndo)
    {
        ASSERT_TRUE (store.canUndo());
        store.undo();
        EXPECT_EQ (rig.notesInSketch(), expected);
    }
}

// A note the processor is told about from the computer keyboard is collected the same way.
TEST (RecordingWithoutWindow, KeyboardNotesAreCollectedToo)
{
    TakeRig rig;
    NoteData n;
    n.nn = 61;
    n.start = 2.0;
    n.len = 0.5;
    ASSERT_TRUE (rig.processor->pushRecordedNote (n));
    EXPECT_TRUE (pumpUntil ([&] { return rig.notesInSketch() == 1; }));
}

// A take recorded with no window open in an instance whose notes another borrows (Link) reaches
// the borrower too, so both hold it and either one's saved state keeps it.
TEST (RecordingWithoutWindow, ATakeInALenderReachesItsBorrower)
{
    TakeRig rig;
    VeltrancioAudioProcessor borrower;
    borrower.linkNotesFrom (rig.processor.get());
    rig.play (20, 3, 5);
    rig.stop();
    ASSERT_TRUE (pumpUntil ([&] { return rig.notesInSketch() == 60u; }));
    EXPECT_TRUE (pumpUntil ([&] { return borrower.sketchStore.getNotes().size() == 60u; }))
        << borrower.sketchStore.getNotes().size() << " of the take's 60 notes in the borrower";
    EXPECT_EQ (notesSavedBy (borrower), 60u);
}

// Three instances in a chain, 2 borrowing 1's notes and 3 borrowing 2's, no window open: a take
// recorded at either end reaches the other end in the same turn of the main thread that brings it
// to its direct neighbour, and every saved state holds it.
TEST (RecordingWithoutWindow, ATakeReachesBothEndsOfAChainOfBorrowers)
{
    for (const bool takeInTheLender : { true, false })
    {
        SCOPED_TRACE (takeInTheLender ? "take in the first lender" : "take in the last borrower");
        TakeRig rig;
        VeltrancioAudioProcessor a, b;
        const std::vector<VeltrancioAudioProcessor*> chain = takeInTheLender
                                                                 ? std::vector { rig.processor.get(), &a, &b }
                                                                 : std::vector { &a, &b, rig.processor.get() };
        chain[1]->linkNotesFrom (chain[0]);
        chain[2]->linkNotesFrom (chain[1]);
        auto* const neighbour = chain[1];
        auto* const farEnd = takeInTheLender ? chain[2] : chain[0];

        rig.play (20, 3, 5);
        rig.stop();
        ASSERT_TRUE (pumpUntil ([&] { return neighbour->sketchStore.getNotes().size() == 60u; }))
            << neighbour->sketchStore.getNotes().size() << " of the take's 60 notes next to the recording instance";
        EXPECT_EQ (farEnd->sketchStore.getNotes().size(), 60u) << "the far end of the chain, at the same turn";
        for (auto* p : chain)
            EXPECT_EQ (notesSavedBy (*p), 60u);
    }
}
