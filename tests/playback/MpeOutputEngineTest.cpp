// MPE mode: configuration, note set-up and timing, expression steps, stealing,
// resynchronisation and the trigger modulation of member notes.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vt::test;

namespace
{
std::vector<Ev> expectedConfiguration (int rangeByte)
{
    std::vector<Ev> evs { ev (0, { 0xB0, 0x65, 0x00 }), ev (0, { 0xB0, 0x64, 0x06 }), ev (0, { 0xB0, 0x06, 0x0E }),
                          ev (0, { 0xB0, 0x26, 0x00 }) };
    for (int ch = 2; ch <= 15; ++ch)
    {
        const int s = 0xB0 | (ch - 1);
        for (const auto& bytes : { std::vector<int> { s, 0x65, 0x00 }, { s, 0x64, 0x00 }, { s, 0x06, rangeByte },
                                   { s, 0x26, 0x00 }, { s, 0x65, 0x7F }, { s, 0x64, 0x7F } })
            evs.push_back ({ 0, bytes });
    }
    evs.push_back (ev (0, { 0xE0, 0x00, 0x40 }));
    return evs;
}

bool isNoteOn (const Ev& e) { return e.status() == 0x90; }
bool isNoteOff (const Ev& e) { return e.status() == 0x80; }
} // namespace

TEST (MpeOutputEngine, FirstBlockSendsTheConfigurationOnce)
{
    MpeOutputEngine engine;
    const std::vector<NoteData> none;
    const auto first = render (engine, none, 0.0, 1.0);
    ASSERT_EQ (first.size(), 4u + 84u + 1u);
    EXPECT_EQ (first, expectedConfiguration (0x30));

    EXPECT_TRUE (render (engine, none, 1.0, 2.0).empty());
    EXPECT_TRUE (render (engine, none, 2.0, 3.0, 512, false).empty());
    EXPECT_TRUE (render (engine, none, 0.0, 1.0).empty()) << "a restart does not resend it";

    juce::MidiBuffer panic;
    engine.allNotesOff (panic);
    EXPECT_EQ (render (engine, none, 0.0, 1.0), expectedConfiguration (0x30)) << "after all-notes-off it does";

    MpeOutputEngine other;
    other.setBendRange (24.0);
    EXPECT_EQ (render (other, none, 0.0, 1.0), expectedConfiguration (0x18));
}

TEST (MpeOutputEngine, NoteSetUpPrecedesItsNoteOn)
{
    MpeOutputEngine engine;
    const std::vector<NoteData> notes { makeNote (1, 60, 0.0, 4.0), makeNote (2, 64, 100.0 / 512.0, 4.0, 90) };
    render (engine, notes, -1.0, 0.0); // configuration out of the way
    const auto all = render (engine, notes, 0.0, 1.0);
    const std::vector<Ev> ch2 { ev (0, { 0xE1, 0x00, 0x40 }), ev (0, { 0xD1, 127 }), ev (0, { 0xB1, 74, 63 }),
                                ev (0, { 0xB1, 10, 63 }), ev (1, { 0x91, 60, 100 }) };
    const std::vector<Ev> ch3 { ev (99, { 0xE2, 0x00, 0x40 }), ev (99, { 0xD2, 127 }), ev (99, { 0xB2, 74, 63 }),
                                ev (99, { 0xB2, 10, 63 }), ev (100, { 0x92, 64, 90 }) };
    EXPECT_EQ (onChannel (all, 2), ch2);
    EXPECT_EQ (onChannel (all, 3), ch3);
    EXPECT_EQ (engine.getActiveVoices(), 2);

    // Without curves nothing more is sent until the note ends.
    for (int b = 1; b < 4; ++b)
        EXPECT_TRUE (render (engine, notes, b, b + 1.0).empty()) << "block " << b;
    const auto end = render (engine, notes, 4.0, 5.0);
    EXPECT_EQ (onChannel (end, 2), (std::vector<Ev> { ev (0, { 0xD1, 0 }), ev (0, { 0x81, 60, 64 }) }));
    EXPECT_EQ (onChannel (end, 3), (std::vector<Ev> { ev (100, { 0xD2, 0 }), ev (100, { 0x82, 64, 64 }) }))
        << "the second note ends at 4.195: on its own sample";
    EXPECT_EQ (engine.getActiveVoices(), 0);
}

TEST (MpeOutputEngine, BendRoundsTiesToEvenWhileNoteOnExpressionTruncates)
{
    MpeOutputEngine engine;
    const double half = 48.0 / 16384.0; // 0.5 of a bend step at a range of 48
    auto a = makeNote (1, 60, 0.0, 8.0);
    a.PP = flat (half);   // 8192.5 -> 8192
    a.PressP = flat (0.5);
    a.prEd = true;        // pressure follows its curve
    auto b = makeNote (2, 62, 0.0, 8.0);
    b.PP = flat (3 * half); // 8193.5 -> 8194
    const std::vector<NoteData> notes { a, b };
    render (engine, notes, -1.0, 0.0);
    const auto all = render (engine, notes, 0.0, 1.0);

    const auto ch2 = onChannel (all, 2);
    ASSERT_GE (ch2.size(), 6u);
    EXPECT_EQ (ch2[0], ev (0, { 0xE1, 0x00, 0x40 }));
    EXPECT_EQ (ch2[1], ev (0, { 0xD1, 63 })) << "trunc(0.5 * 127)";
    // The first expression step after the note-on rounds 63.5 to 64 and resends it.
    EXPECT_EQ (ch2[5], ev (32, { 0xD1, 64 }));
    EXPECT_EQ (ch2.size(), 6u);
    EXPECT_EQ (onChannel (all, 3)[0], ev (0, { 0xE2, 8194 & 0x7F, 8194 >> 7 }));
}

TEST (MpeOutputEngine, ExpressionFollowsCurvesSixteenTimesAndOnlyOnChange)
{
    MpeOutputEngine engine;
    auto n = makeNote (1, 60, 0.0, 1.0);
    n.PP = { PitchPoint (0.0, 0.0), PitchPoint (1.0, 12.0) };
    n.SlideP = { PitchPoint (0.0, 0.0), PitchPoint (1.0, 1.0) };
    n.slEd = true;
    const std::vector<NoteData> notes { n };
    const auto all = render (engine, notes, 0.0, 1.0);
    const auto bends = filter (onChannel (all, 2), [] (const Ev& e) { return e.status() == 0xE0; });
    // set-up at 0, then steps 1..15 (step 0 is before the note-on)
    ASSERT_EQ (bends.size(), 16u);
    for (int k = 1; k < 16; ++k)
    {
        const int expected = 8192 + static_cast<int> (std::nearbyint (12.0 * k / 16.0 / 48.0 * 8192.0));
        EXPECT_EQ (bends[static_cast<std::size_t> (k)], ev (k * 32, { 0xE1, expected & 0x7F, expected >> 7 }));
    }
    const auto slides = filter (onChannel (all, 2), [] (const Ev& e) { return e.status() == 0xB0 && e.bytes[1] == 74; });
    EXPECT_EQ (slides.size(), 16u);
    EXPECT_TRUE (filter (onChannel (all, 2), [] (const Ev& e) { return e.status() == 0xD0; }).size() == 1u)
        << "pressure is not edited: only its set-up value";
}

TEST (MpeOutputEngine, FifteenthNoteStealsTheEarliest)
{
    MpeOutputEngine engine;
    std::vector<NoteData> notes;
    for (int k = 0; k < 15; ++k)
        notes.push_back (makeNote (k + 1, 50 + k, k * 0.05, 16.0));
    render (engine, notes, -1.0, 0.0);
    const auto all = render (engine, notes, 0.0, 1.0);

    // The 15th note starts at sample trunc(0.7 * 512) = 358 and takes channel 2.
    const auto ch2 = onChannel (all, 2);
    const std::vector<Ev> expected { ev (0, { 0xE1, 0x00, 0x40 }), ev (0, { 0xD1, 127 }), ev (0, { 0xB1, 74, 63 }),
                                     ev (0, { 0xB1, 10, 63 }), ev (1, { 0x91, 50, 100 }),
                                     // the steal, before the new note's set-up
                                     ev (357, { 0xE1, 0x00, 0x40 }), ev (357, { 0xD1, 0 }), ev (357, { 0x81, 50, 0 }),
                                     ev (357, { 0xE1, 0x00, 0x40 }), ev (357, { 0xD1, 127 }), ev (357, { 0xB1, 74, 63 }),
                                     ev (357, { 0xB1, 10, 63 }), ev (358, { 0x91, 64, 100 }) };
    EXPECT_EQ (ch2, expected);
    EXPECT_EQ (engine.getActiveVoices(), 14);

    // The stolen note never comes back while playback runs on.
    for (int b = 1; b < 12; ++b)
    {
        const auto later = render (engine, notes, b, b + 1.0);
        EXPECT_TRUE (filter (later, [] (const Ev& e) { return e.status() == 0x90 && e.bytes[1] == 50; }).empty());
    }
}

TEST (MpeOutputEngine, StealingANoteThatEndsLaterInTheBlockCancelsItsNoteOff)
{
    // The earliest note ends at beat 0.8 (sample 410), after the 15th note's set-up at
    // sample 383: the steal ends it there, and its own note-off and pressure reset must not
    // follow on the channel the new note now plays.
    MpeOutputEngine engine;
    std::vector<NoteData> notes;
    for (int k = 0; k < 14; ++k)
        notes.push_back (makeNote (k + 1, 50 + k, k * 0.05, k == 0 ? 0.8 : 16.0));
    notes.push_back (makeNote (15, 64, 0.75, 16.0));
    render (engine, notes, -1.0, 0.0);
    const auto ch2 = onChannel (render (engine, notes, 0.0, 1.0), 2);

    const std::vector<Ev> expected { ev (0, { 0xE1, 0x00, 0x40 }), ev (0, { 0xD1, 127 }), ev (0, { 0xB1, 74, 63 }),
                                     ev (0, { 0xB1, 10, 63 }), ev (1, { 0x91, 50, 100 }),
                                     ev (383, { 0xE1, 0x00, 0x40 }), ev (383, { 0xD1, 0 }), ev (383, { 0x81, 50, 0 }),
                                     ev (383, { 0xE1, 0x00, 0x40 }), ev (383, { 0xD1, 127 }), ev (383, { 0xB1, 74, 63 }),
                                     ev (383, { 0xB1, 10, 63 }), ev (384, { 0x91, 64, 100 }) };
    EXPECT_EQ (ch2, expected);
    EXPECT_EQ (engine.getActiveVoices(), 14);
}

TEST (MpeOutputEngine, StealingANoteThatStartsLaterInTheBlockNeverLeavesItHanging)
{
    // Fifteen notes on one beat: the last steals a note whose note-on sits at
    // sample 1, after the steal's natural place at sample 0.
    MpeOutputEngine engine;
    std::vector<NoteData> notes;
    for (int k = 0; k < 15; ++k)
        notes.push_back (makeNote (k + 1, 50 + k, 0.0, 4.0));
    const auto ch2 = onChannel (render (engine, notes, 0.0, 1.0), 2);
    const auto on = std::find_if (ch2.begin(), ch2.end(), [] (const Ev& e) { return isNoteOn (e) && e.bytes[1] == 50; });
    const auto off = std::find_if (ch2.begin(), ch2.end(), [] (const Ev& e) { return isNoteOff (e) && e.bytes[1] == 50; });
    ASSERT_NE (on, ch2.end());
    ASSERT_NE (off, ch2.end());
    EXPECT_LT (on - ch2.begin(), off - ch2.begin());
    EXPECT_EQ (ch2.back(), ev (1, { 0x91, 64, 100 }));
}

TEST (MpeOutputEngine, LoopWrapAndJumpsResynchronise)
{
    MpeOutputEngine engine;
    auto a = makeNote (1, 60, 0.0, 8.0);
    a.PressP = { PitchPoint (0.0, 0.0), PitchPoint (1.0, 1.0) };
    const std::vector<NoteData> notes { a, makeNote (2, 67, 2.0, 0.5) };
    for (double b = 0.0; b < 4.0; b += 0.5)
        render (engine, notes, b, b + 0.5);

    // Wrap from beat 4 back to beat 1: note 1 ends on its old channel and
    // restarts, on the next channel of the round robin, with its values at beat 1.
    const auto wrap = render (engine, notes, 1.0, 1.5);
    EXPECT_EQ (onChannel (wrap, 2), (std::vector<Ev> { ev (0, { 0x81, 60, 0 }) }));
    const std::vector<Ev> ch4 { ev (0, { 0xE3, 0x00, 0x40 }), ev (0, { 0xD3, static_cast<int> (1.0 / 8.0 * 127) }),
                                ev (0, { 0xB3, 74, 63 }), ev (0, { 0xB3, 10, 63 }), ev (1, { 0x93, 60, 100 }) };
    EXPECT_EQ (onChannel (wrap, 4), ch4);

    // A small gap does not resynchronise; a jump of more than 0.1 beat does.
    EXPECT_TRUE (render (engine, notes, 1.55, 2.0).empty());
    const auto jump = render (engine, notes, 2.2, 2.7);
    EXPECT_EQ (filter (jump, isNoteOn).size(), 2u);
    EXPECT_EQ (filter (jump, isNoteOn)[0].sample, 1);
}

TEST (MpeOutputEngine, GhostedAndDuplicateNotesAreNotStartedTwice)
{
    MpeOutputEngine engine;
    auto ghost = makeNote (1, 61, 0.0, 2.0);
    ghost.ghosted = true;
    auto ghostLater = makeNote (2, 62, 0.5, 2.0);
    ghostLater.ghosted = true;
    const std::vector<NoteData> notes { ghost, ghostLater, makeNote (3, 63, 0.96, 2.0), makeNote (3, 64, 0.97, 2.0) };
    auto evs = render (engine, notes, 0.0, 1.0);
    auto more = render (engine, notes, 0.95, 1.95); // overlaps the previous block without a resync
    evs.insert (evs.end(), more.begin(), more.end());
    const auto ons = filter (evs, isNoteOn);
    ASSERT_EQ (ons.size(), 1u);
    EXPECT_EQ (ons[0].bytes[1], 63);
}

TEST (MpeOutputEngine, ChopPiecesAreFollowedByTheirOwnKeys)
{
    // Pieces of different notes may share the legacy id; the playback key tells them apart.
    MpeOutputEngine engine;
    auto p1 = makeNote (-101, 60, 0.0, 0.5);
    p1.playKey = vt::chop::pieceKey (1, vt::chop::sliceSlot (0));
    auto p2 = makeNote (-101, 72, 0.0, 2.0);
    p2.playKey = vt::chop::pieceKey (100, vt::chop::headSlot);
    const std::vector<NoteData> notes { p1, p2 };
    const auto first = render (engine, notes, 0.0, 1.0);
    EXPECT_EQ (filter (first, isNoteOn).size(), 2u);
    EXPECT_EQ (filter (first, isNoteOff), (std::vector<Ev> { ev (256, { 0x81, 60, 64 }) })) << "the first piece ends at 0.5";
    EXPECT_TRUE (filter (render (engine, notes, 1.0, 2.0), isNoteOff).empty()) << "the other piece sounds on";
    EXPECT_EQ (filter (render (engine, notes, 2.0, 3.0), isNoteOff), (std::vector<Ev> { ev (0, { 0x82, 72, 64 }) }));
}

TEST (MpeOutputEngine, PerVoiceModulationAndVelocity)
{
    MpeOutputEngine engine;
    const std::vector<NoteData> notes { makeNote (triggerKey (5, 0), 60, 0.0, 4.0, 100),
                                        makeNote (triggerKey (5, 3, 2), 60, 0.0, 4.0, 100) };
    engine.triggerModulation().perVoice = true;
    engine.triggerModulation().globalSlot.pitchOffset = 1.0f;
    engine.triggerModulation().voiceSlots[0].pitchOffset = 1.0f;
    engine.triggerModulation().voiceSlots[0].velocityOffset = 10.9f;
    engine.triggerModulation().voiceSlots[3].pitchOffset = -3.0f;
    engine.triggerModulation().voiceSlots[3].velocityOverride = true;
    engine.triggerModulation().voiceSlots[3].velocityValue = 300.0f;
    engine.triggerModulation().globalSlot.velocityOffset = -99.0f; // not used while perVoice is set

    const auto all = render (engine, notes, 0.0, 1.0);
    const auto ons = filter (all, isNoteOn);
    ASSERT_EQ (ons.size(), 2u);
    EXPECT_EQ (ons[0].bytes[2], 110);
    EXPECT_EQ (ons[1].bytes[2], 127);
    // First expression step (sample 32): +2 and -2 semitones at a range of 48.
    const auto bendAt32 = [&] (int channel)
    {
        const auto b = filter (onChannel (all, channel), [] (const Ev& e) { return e.status() == 0xE0 && e.sample == 32; });
        return b.size() == 1 ? b[0].bytes[1] | (b[0].bytes[2] << 7) : -1;
    };
    EXPECT_EQ (bendAt32 (2), 8192 + 341);
    EXPECT_EQ (bendAt32 (3), 8192 - 341);

    // With perVoice clear only the global slot acts, for every voice alike.
    MpeOutputEngine plain;
    plain.triggerModulation() = engine.triggerModulation();
    plain.triggerModulation().perVoice = false;
    plain.triggerModulation().globalSlot.velocityOffset = -20.0f;
    const auto plainAll = render (plain, notes, 0.0, 1.0);
    const auto plainOns = filter (plainAll, isNoteOn);
    ASSERT_EQ (plainOns.size(), 2u);
    EXPECT_EQ (plainOns[0].bytes[2], 80);
    EXPECT_EQ (plainOns[1].bytes[2], 80);
}

TEST (MpeOutputEngine, TriggerPressureAndSlideModulation)
{
    MpeOutputEngine engine;
    std::vector<NoteData> notes { makeNote (1, 60, 0.0, 4.0) };
    render (engine, notes, 0.0, 1.0);

    auto& g = engine.triggerModulation().globalSlot;
    g.pressureGain = 0.5f;     // 127 * 0.5 = 63.5 -> 64
    g.slideOverride = true;
    g.slideValue = 20.0f;
    g.slideOffset = 5.0f;       // 5 + 20 = 25
    const auto all = render (engine, notes, 1.0, 2.0);
    EXPECT_EQ (filter (all, [] (const Ev& e) { return e.status() == 0xD0; }), (std::vector<Ev> { ev (0, { 0xD1, 64 }) }));
    EXPECT_EQ (filter (all, [] (const Ev& e) { return e.status() == 0xB0; }), (std::vector<Ev> { ev (0, { 0xB1, 74, 25 }) }));
}

TEST (MpeOutputEngine, ExtraControllersAreSentAtEveryStep)
{
    MpeOutputEngine engine;
    const std::vector<NoteData> notes { makeNote (1, 60, 0.0, 4.0) };
    render (engine, notes, 0.0, 1.0);
    engine.triggerModulation().extraCcCount = 3;
    engine.triggerModulation().extraCc[0] = { true, 20, 70, false, 60 };   // relative: 70 + 64 - 60 = 74
    engine.triggerModulation().extraCc[1] = { false, 21, 1, true, 0 };     // disabled
    engine.triggerModulation().extraCc[2] = { true, 150, 300, true, 0 };   // masked into range
    const auto all = render (engine, notes, 1.0, 2.0);
    const auto cc20 = filter (all, [] (const Ev& e) { return e.bytes == std::vector<int> { 0xB1, 20, 74 }; });
    const auto cc22 = filter (all, [] (const Ev& e) { return e.bytes == std::vector<int> { 0xB1, 150 & 0x7F, 300 & 0x7F }; });
    EXPECT_EQ (cc20.size(), 16u);
    EXPECT_EQ (cc22.size(), 16u);
    EXPECT_EQ (all.size(), 32u);
}

TEST (MpeOutputEngine, ReleasingATriggerVoiceEndsOnlyItsNotes)
{
    MpeOutputEngine engine;
    auto piece = makeNote (0, 70, 0.0, 4.0);
    piece.playKey = vt::chop::pieceKey (triggerKey (9, 3), vt::chop::sliceSlot (2));
    const std::vector<NoteData> notes { makeNote (triggerKey (5, 0), 60, 0.0, 4.0),
                                        makeNote (triggerKey (6, 3, 1), 62, 0.0, 4.0), piece };
    render (engine, notes, 0.0, 1.0);
    EXPECT_EQ (engine.getActiveVoices(), 3);

    juce::MidiBuffer out;
    engine.releaseTriggerVoice (out, 40, 3);
    EXPECT_EQ (events (out), (std::vector<Ev> { ev (40, { 0x82, 62, 0 }), ev (40, { 0x83, 70, 0 }) }));
    EXPECT_EQ (engine.getActiveVoices(), 1);
}

TEST (MpeOutputEngine, ANoteRemovedFromTheListEndsAtTheNextBlock)
{
    MpeOutputEngine engine;
    std::vector<NoteData> notes { makeNote (1, 60, 0.0, 8.0), makeNote (2, 62, 0.0, 8.0) };
    render (engine, notes, 0.0, 1.0);
    notes.erase (notes.begin()); // a new snapshot without note 1
    engine.notesChanged();
    EXPECT_EQ (render (engine, notes, 1.0, 2.0), (std::vector<Ev> { ev (0, { 0xD1, 0 }), ev (0, { 0x81, 60, 0 }) }));
    EXPECT_EQ (engine.getActiveVoices(), 1);
}

TEST (MpeOutputEngine, JumpTestBoundariesInBothModes)
{
    // A note sounds throughout; the second block restarts it only when the
    // engine takes the step between the blocks for a jump or a wrap. The MPE
    // mode also catches a step back of more than half a block (or 0.001 beat)
    // that is shorter than the 0.1-beat jump limit; pitch-wheel mode does not.
    struct Case
    {
        const char* name;
        int mode;
        double firstStart, firstEnd, nextStart, nextEnd;
        bool restarts;
    };
    const Case cases[] = {
        { "contiguous", 0, 0.0, 0.5, 0.5, 1.0, false },
        { "gap below 0.1 beat", 0, 0.0, 0.5, 0.59, 1.09, false },
        { "jump forward above 0.1 beat", 0, 0.0, 0.5, 0.61, 1.11, true },
        { "jump back above 0.1 beat", 0, 0.0, 0.5, 0.39, 0.89, true },
        { "back more than half a short block", 0, 0.0, 0.02, 0.005, 0.025, true },
        { "back less than half a short block", 0, 0.0, 0.02, 0.012, 0.032, false },
        { "back under 0.001 beat in a tiny block", 0, 1.0, 1.0004, 0.9996, 1.0, false },
        { "back over 0.001 beat in a tiny block", 0, 1.0, 1.0004, 0.9986, 0.999, true },
        { "pitch wheel: contiguous", 1, 0.0, 0.5, 0.5, 1.0, false },
        { "pitch wheel: jump forward", 1, 0.0, 0.5, 0.61, 1.11, true },
        { "pitch wheel: jump back", 1, 0.0, 0.5, 0.39, 0.89, true },
        { "pitch wheel: no half-block test", 1, 0.0, 0.02, 0.005, 0.025, false },
    };

    const std::vector<NoteData> notes { makeNote (1, 60, -10.0, 100.0) };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MpeOutputEngine engine;
        engine.setOutputMode (outputModeFromCode (c.mode));
        ASSERT_EQ (filter (render (engine, notes, c.firstStart, c.firstEnd), isNoteOn).size(), 1u);
        const auto next = render (engine, notes, c.nextStart, c.nextEnd);
        EXPECT_EQ (filter (next, isNoteOn).size(), c.restarts ? 1u : 0u);
        EXPECT_EQ (filter (next, isNoteOff).size(), c.restarts ? 1u : 0u);
    }
}

TEST (MpeOutputEngine, RuntimeNoteOffBeatEndsAMemberNote)
{
    // A note-off beat above 0 replaces start + len as the end of a member note,
    // both for its release and for a restart after a jump; 0 or below is unset.
    struct Case
    {
        const char* name;
        double noteOffBeat;
        double releasedInBlockAt; // start beat of the block that releases it
    };
    const Case cases[] = {
        { "earlier than its length", 2.0, 2.0 },
        { "later than its length", 6.0, 6.0 },
        { "unset", 0.0, 4.0 },
        { "negative counts as unset", -1.0, 4.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto n = makeNote (1, 60, 0.0, 4.0, 100);
        n.relVel = 33;
        n.noteOffBeat = c.noteOffBeat;
        const std::vector<NoteData> notes { n };

        MpeOutputEngine engine;
        for (double b = 0.0; b < 8.0; b += 1.0)
        {
            const auto offs = filter (render (engine, notes, b, b + 1.0), isNoteOff);
            if (b == c.releasedInBlockAt)
                EXPECT_EQ (offs, (std::vector<Ev> { ev (0, { 0x81, 60, 33 }) })) << "block at " << b;
            else
                EXPECT_TRUE (offs.empty()) << "block at " << b;
        }

        // A jump into the note restarts it only while it still sounds.
        for (const double beat : { c.releasedInBlockAt - 0.5, c.releasedInBlockAt + 0.5 })
        {
            MpeOutputEngine jumped;
            const auto ons = filter (render (jumped, notes, beat, beat + 0.25), isNoteOn);
            EXPECT_EQ (ons.size(), beat < c.releasedInBlockAt ? 1u : 0u) << "jump to " << beat;
        }
    }
}

TEST (MpeOutputEngine, AReleasedTriggerVoiceMayStartItsNotesAgain)
{
    // Releasing a trigger voice forgets that its notes were started, so a
    // retriggered copy with the same key sounds again; other voices' notes
    // are neither ended nor restarted.
    MpeOutputEngine engine;
    const auto voice3 = triggerKey (5, 3);
    const auto voice0 = triggerKey (6, 0);
    std::vector<NoteData> notes { makeNote (voice3, 60, 0.0, 4.0), makeNote (voice0, 62, 0.0, 4.0) };
    ASSERT_EQ (filter (render (engine, notes, 0.0, 1.0), isNoteOn).size(), 2u);

    juce::MidiBuffer out;
    engine.releaseTriggerVoice (out, 0, 3);
    notes[0].start = 1.5; // the cue plays again
    engine.notesChanged();
    const auto again = render (engine, notes, 1.0, 2.0);
    // On the next channel of the round robin: channel 4.
    EXPECT_EQ (filter (again, isNoteOn), (std::vector<Ev> { ev (256, { 0x93, 60, 100 }) }));
    EXPECT_TRUE (filter (again, isNoteOff).empty());
    EXPECT_EQ (engine.getActiveVoices(), 2);
}
