// Stop and start, mode switches, reset requests and degenerate block sizes.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace vt::test;

namespace
{
// Goes by the status byte alone, so a 0x90 of velocity 0 would count here as a note-on and not
// below as a note-off.
bool isNoteOn (const Ev& e) { return e.status() == 0x90; }
bool isNoteOff (const Ev& e) { return e.status() == 0x80; }
// Controller 0x64 with value 6 on channel 1 selects the MPE configuration parameter. It occurs
// once in each configuration, so counting it counts configurations. Pitch-wheel mode selects
// parameter 0 instead and does not match.
bool isConfiguration (const Ev& e) { return e.bytes == std::vector<int> { 0xB0, 0x64, 0x06 }; }
} // namespace

TEST (MpeEngineLifecycle, StopSendsOnlyNoteOffsAndStartDoesNotReconfigure)
{
    MpeOutputEngine engine;
    const std::vector<NoteData> notes { makeNote (1, 60, 0.0, 8.0), makeNote (2, 64, 0.0, 8.0) };
    render (engine, notes, 0.0, 1.0);
    render (engine, notes, 1.0, 2.0);

    // The last argument stops the transport. Comparing the whole list, not just its note-offs,
    // also rules out controllers, bends or a reset sent along with the stop.
    const auto stop = render (engine, notes, 2.0, 3.0, 512, false);
    EXPECT_EQ (stop, (std::vector<Ev> { ev (0, { 0x81, 60, 0 }), ev (0, { 0x82, 64, 0 }) }));
    EXPECT_EQ (engine.getActiveVoices(), 0);
    EXPECT_TRUE (render (engine, notes, 2.0, 3.0, 512, false).empty()) << "further stopped blocks are silent";

    // Both notes began at beat 0 and last until 8, so this start lands in the middle of them and
    // has to sound them again.
    const auto restart = render (engine, notes, 2.0, 3.0);
    EXPECT_TRUE (filter (restart, isConfiguration).empty());
    EXPECT_EQ (filter (restart, isNoteOn).size(), 2u);
}

TEST (MpeEngineLifecycle, ModeSwitchEndsBothModesAndSendsTheNewConfiguration)
{
    MpeOutputEngine engine;
    const std::vector<NoteData> notes { makeNote (1, 60, 0.0, 8.0) };
    render (engine, notes, 0.0, 1.0);
    // The setter has no buffer to write to. It only marks the change as pending, and the next
    // rendered block sends the messages.
    engine.setOutputMode (OutputMode::pitchWheel);
    EXPECT_TRUE (engine.isReconfigurePending());

    const auto all = render (engine, notes, 1.0, 2.0);
    // The order matters to a receiver: what sounds is ended before the new configuration arrives,
    // and the configuration comes before any new note.
    const std::vector<Ev> expectedHead {
        // pitch-wheel mode's reset on channel 1
        ev (0, { 0xB0, 0x7B, 0 }), ev (0, { 0xB0, 0x78, 0 }), ev (0, { 0xE0, 0, 0x40 }), ev (0, { 0xD0, 0 }),
        ev (0, { 0xB0, 74, 64 }), ev (0, { 0xB0, 10, 64 }),
        // the member note silenced
        ev (0, { 0xE1, 0, 0x40 }), ev (0, { 0xD1, 0 }), ev (0, { 0xB1, 74, 0 }), ev (0, { 0xB1, 10, 0 }),
        ev (0, { 0x81, 60, 0 }),
        // pitch-wheel configuration: bend range 12
        ev (0, { 0xB0, 0x65, 0 }), ev (0, { 0xB0, 0x64, 0 }), ev (0, { 0xB0, 0x06, 12 }), ev (0, { 0xB0, 0x26, 0 }),
        ev (0, { 0xE0, 0, 0x40 }),
    };
    // Has to be a fatal check, since the next line takes that many events from the start of the
    // list and would run past the end of a shorter one.
    ASSERT_GE (all.size(), expectedHead.size());
    EXPECT_EQ (std::vector<Ev> (all.begin(), all.begin() + static_cast<std::ptrdiff_t> (expectedHead.size())), expectedHead);
    // The note-on comes at sample 1, one sample after the clean-up and configuration at sample 0.
    // The held note moves from channel 2 to channel 1.
    EXPECT_EQ (filter (all, isNoteOn), (std::vector<Ev> { ev (1, { 0x90, 60, 100 }) }));

    // And back: the pitch-wheel voice ends, the MPE configuration follows.
    engine.setOutputMode (OutputMode::mpe);
    const auto back = render (engine, notes, 2.0, 3.0);
    EXPECT_EQ (back.front(), ev (0, { 0x80, 60, 0 }));
    EXPECT_EQ (filter (back, isConfiguration).size(), 1u);
    // Back in MPE mode the note sounds on channel 2 (0x91), the first member channel, and no
    // longer on channel 1.
    EXPECT_EQ (filter (back, isNoteOn), (std::vector<Ev> { ev (1, { 0x91, 60, 100 }) }));
}

TEST (MpeEngineLifecycle, ResetRequestIsTakenAtTheStartOfTheNextBlock)
{
    MpeOutputEngine engine;
    const std::vector<NoteData> notes { makeNote (1, 60, 0.0, 8.0) };
    render (engine, notes, 0.0, 1.0);

    // Changed before the request so that the configuration sent by the reset can be recognised by
    // its new value.
    engine.setBendRange (24.0);
    engine.requestPlaybackReset();
    const auto all = render (engine, notes, 1.0, 2.0);
    // configuration with the new range, then the resync ends and restarts the note
    EXPECT_EQ (filter (all, isConfiguration).size(), 1u);
    // Controller 6 carries the value of the selected parameter, here 24 semitones of bend on
    // channel 2.
    EXPECT_EQ (filter (all, [] (const Ev& e) { return e.bytes == std::vector<int> { 0xB1, 0x06, 24 }; }).size(), 1u);
    EXPECT_EQ (filter (all, isNoteOff), (std::vector<Ev> { ev (0, { 0x81, 60, 0 }) }));
    // The restarted note takes channel 3 (0x92), not channel 2, which it left one sample earlier.
    EXPECT_EQ (filter (all, isNoteOn), (std::vector<Ev> { ev (1, { 0x92, 60, 100 }) }));

    // Requested while the transport stops: the sounding notes still end.
    engine.requestPlaybackReset();
    // The exact comparison also shows that the pending request adds no configuration to a stopped
    // block.
    EXPECT_EQ (render (engine, notes, 2.0, 3.0, 512, false), (std::vector<Ev> { ev (0, { 0x82, 60, 0 }) }));
    EXPECT_EQ (engine.getActiveVoices(), 0);
}

TEST (MpeEngineLifecycle, ResetRequestsFromAnotherThreadAreSafe)
{
    MpeOutputEngine engine;
    std::vector<NoteData> notes;
    for (int i = 0; i < 40; ++i)
        notes.push_back (makeNote (i + 1, 40 + i, i * 0.25, 2.0));
    std::atomic<bool> done { false };
    std::thread requester ([&]
    {
        while (! done.load())
        {
            engine.requestPlaybackReset();
            std::this_thread::yield();
        }
    });
    juce::MidiBuffer out;
    for (int b = 0; b < 2000; ++b)
    {
        out.clear();
        // Forty blocks of a quarter beat run from 0 to 10 and then jump back to 0, so the 2000
        // blocks make fifty passes while requests keep arriving.
        const double start = (b % 40) * 0.25;
        engine.renderBlock (out, notes, start, start + 0.25, 128, true);
        for (const auto& e : events (out))
            ASSERT_TRUE (e.sample >= 0 && e.sample < 128);
    }
    // The requester loops until it sees this flag, so joining first would wait forever.
    done = true;
    requester.join();
    // Whatever request was last consumed, a jump back resynchronises: exactly the eight notes
    // that sound at beat 5 (those starting after 3 and up to 5) hold a channel.
    out.clear();
    // The loop's last block (b = 1999) covered 9.75 to 10, which makes 5.0 a jump. The note with i
    // = 12 runs from 3 to 5 and has just ended, while i = 13 to 20 start between 3.25 and 5.0 and
    // last beyond it: eight notes.
    engine.renderBlock (out, notes, 5.0, 5.25, 128, true);
    EXPECT_EQ (engine.getActiveVoices(), 8);
    int noteOns = 0;
    for (const auto& e : events (out))
        noteOns += e.status() == 0x90 ? 1 : 0;
    // Equal to the voice count, so each sounding note was started once and none was started and
    // then stolen.
    EXPECT_EQ (noteOns, 8);
}

TEST (MpeEngineLifecycle, ZeroSampleBlocksSendNothingAndLoseNothing)
{
    MpeOutputEngine engine;
    const std::vector<NoteData> notes { makeNote (1, 60, 0.0, 1.0), makeNote (2, 62, 0.5, 1.0) };
    EXPECT_TRUE (render (engine, notes, 0.0, 0.0, 0).empty());
    EXPECT_FALSE (engine.isPlaying()) << "the start waits for a block with samples";

    // One note only: the second starts at 0.5, and a block's end belongs to the block that
    // follows.
    auto first = render (engine, notes, 0.0, 0.5);
    EXPECT_EQ (filter (first, isNoteOn).size(), 1u);
    EXPECT_TRUE (render (engine, notes, 0.5, 0.5, 0).empty());
    EXPECT_TRUE (render (engine, notes, 0.5, 0.5, -4).empty());
    // The two blocks without samples also stood at beat 0.5. The note starting there must still
    // sound now, so they may not mark its start as passed.
    const auto second = render (engine, notes, 0.5, 1.0);
    EXPECT_EQ (filter (second, isNoteOn), (std::vector<Ev> { ev (1, { 0x92, 62, 100 }) }));

    // A stop in an empty block is carried out by the next block that has samples.
    EXPECT_TRUE (render (engine, notes, 1.0, 1.0, 0, false).empty());
    // Note-offs need a sample to sit on, so both voices stay held until a block can carry them.
    EXPECT_EQ (engine.getActiveVoices(), 2);
    EXPECT_EQ (filter (render (engine, notes, 1.0, 1.5, 64, false), isNoteOff).size(), 2u);
}

TEST (MpeEngineLifecycle, OneSampleBlocksKeepEveryEventInside)
{
    for (const int mode : { 0, 1 })
    {
        MpeOutputEngine engine;
        engine.setOutputMode (outputModeFromCode (mode));
        // The second note starts exactly where block 1 begins, so blocks 0 and 1 have one note-on
        // each and the later two need none.
        std::vector<NoteData> notes { makeNote (1, 60, 0.0, 1.0), makeNote (2, 62, 0.001, 1.0) };
        notes[0].PP = { PitchPoint (0.0, 0.0), PitchPoint (1.0, 7.0) };
        for (int b = 0; b < 4; ++b)
        {
            const auto all = render (engine, notes, b * 0.001, (b + 1) * 0.001, 1);
            // Longer blocks put a note-on at sample 1, after its set-up at sample 0. With one
            // sample there is no such place, and everything has to share sample 0.
            for (const auto& e : all)
                EXPECT_EQ (e.sample, 0) << "mode " << mode;
            if (b < 2)
            {
                EXPECT_EQ (filter (all, isNoteOn).size(), 1u) << "mode " << mode << " block " << b;
            }
        }
    }
}

TEST (MpeEngineLifecycle, PrepareForgetsTheConfigurationButNotThePlayState)
{
    MpeOutputEngine engine;
    const std::vector<NoteData> notes { makeNote (1, 60, 0.0, 8.0) };
    render (engine, notes, 0.0, 1.0);
    // Voices are dropped without note-offs, as the call is given no buffer to write them to.
    engine.prepare (64);
    EXPECT_EQ (engine.getActiveVoices(), 0);
    const auto all = render (engine, notes, 1.0, 2.0);
    EXPECT_EQ (filter (all, isConfiguration).size(), 1u);
    // Still "playing" and contiguous, so no resync: the note is not restarted.
    EXPECT_TRUE (filter (all, isNoteOn).empty());
}
