/*
 * Builds small MIDI files in memory, reads them through the rhythms folder and compares the gates
 * with those of a simple reference reader. The reference lets the framework insert missing
 * note-offs, then pairs notes by track, channel and key. Both readers give times in beats and a
 * length in whole bars of four beats. Other tests state the gates outright, covering notes that
 * must not end each other, time divisions without ticks and the limit on the number of gates.
 */
#include "generators/algorithms/ChopRhythms.h"
#include "../TempAppData.h"
#include "files/SmfBuilder.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace
{
using vt::test::SmfBuilder;

/** The rhythm as read with the framework's own note-off matching (whose cost grows with the
    square of a key's notes): the reference every good file must still give. */
ChopRhythm rhythmWithMatchedNoteOffs (const juce::MemoryBlock& bytes)
{
    // Reads the block in place without a copy, so bytes must outlive the stream.
    juce::MemoryInputStream in (bytes, false);
    juce::MidiFile file;
    // The second argument asks the framework for matching note-offs, so a repeated note-on ends
    // the note before it on that key.
    if (! file.readFrom (in, true))
        return {};
    const short format = file.getTimeFormat();
    double ticksPerQuarter = 0.0, secondsPerBeat = 0.5;
    // A positive format is ticks per quarter note. A negative one counts ticks in SMPTE frames,
    // which measure seconds, so a tempo is needed to reach beats; without one, 0.5 seconds per
    // beat applies, or 120 bpm.
    if (format > 0)
        ticksPerQuarter = format;
    else
    {
        // Changes the time stamps in place. From here on they are seconds and get divided by
        // secondsPerBeat instead of ticksPerQuarter.
        file.convertTimestampTicksToSeconds();
        for (int t = 0; t < file.getNumTracks(); ++t)
            for (const auto* e : *file.getTrack (t))
                if (e->message.isTempoMetaEvent())
                {
                    secondsPerBeat = e->message.getTempoSecondsPerQuarterNote();
                    break;
                }
    }
    ChopRhythm r;
    std::map<std::tuple<int, int, int>, double> open; // by track, channel and key
    double maxEnd = 0.0;
    for (int t = 0; t < file.getNumTracks(); ++t)
        for (const auto* e : *file.getTrack (t))
        {
            const auto& m = e->message;
            const double beat = ticksPerQuarter > 0.0 ? m.getTimeStamp() / ticksPerQuarter : m.getTimeStamp() / secondsPerBeat;
            // The track is part of the slot, so equal keys in two tracks stay separate. For
            // messages that are not notes the slot is built but not used.
            const auto slot = std::make_tuple (t, m.getChannel(), m.getNoteNumber());
            if (m.isNoteOn())
                open[slot] = beat;
            else if (m.isNoteOff())
                if (const auto it = open.find (slot); it != open.end())
                {
                    r.gates.push_back ({ it->second, beat });
                    // Once closed, the note is gone, so a second note-off adds no further gate.
                    open.erase (it);
                    maxEnd = std::max (maxEnd, beat);
                }
        }
    // Gates are collected track by track. A stable sort keeps that order for equal starts, which
    // matters because the lists are compared element by element.
    std::stable_sort (r.gates.begin(), r.gates.end(), [] (const RhythmGate& a, const RhythmGate& b) { return a.s < b.s; });
    // Rounds up to whole bars: an end at 2.5 gives 4 and an end just past 4 gives 8. Without gates
    // the end is 0, and the length falls back to 4.
    const double bars = std::ceil (maxEnd / 4.0) * 4.0;
    r.lengthBeats = bars >= 1.0 ? bars : 4.0;
    return r;
}

// Takes the same way as a user's file: the bytes are stored as a .mid file and the whole folder is
// loaded. A refused file shows up as an empty list.
std::vector<NamedRhythm> readThroughTheFolder (const juce::MemoryBlock& bytes)
{
    vt::test::TempAppData dir;
    const auto folder = getRhythmsFolder();
    folder.createDirectory();
    folder.getChildFile ("r.mid").replaceWithData (bytes.getData(), bytes.getSize());
    return vt::chop::loadUserRhythms (folder);
}

TEST (ChopRhythmFiles, EveryGoodFileGivesTheRhythmOfMatchedNoteOffs)
{
    struct Case
    {
        const char* name;
        SmfBuilder file;
    };
    // Times are in ticks, with 480 to the beat unless a division is given to the builder. Each
    // case has to yield at least one gate.
    std::vector<Case> cases;
    cases.push_back ({ "plain pairs", SmfBuilder().track().noteOn (0, 1, 36).noteOff (240, 1, 36).noteOn (480, 1, 38).noteOff (600, 1, 38) });
    cases.push_back ({ "note-ons without note-offs on one key",
                       SmfBuilder().track().noteOn (0, 1, 36).noteOn (480, 1, 36).noteOn (720, 1, 36).noteOff (960, 1, 36) });
    // The raw message is a note-on for channel 1 with velocity 0, which MIDI treats as a note-off.
    cases.push_back ({ "velocity 0 ends a note",
                       SmfBuilder().track().noteOn (0, 1, 40).at (360, { 0x90, 40, 0 }).noteOn (480, 1, 40).noteOff (900, 1, 40) });
    cases.push_back ({ "a note-off and the next note-on at one tick, the on stored first",
                       SmfBuilder().track().noteOn (0, 1, 42).noteOn (480, 1, 42).noteOff (480, 1, 42).noteOff (960, 1, 42) });
    cases.push_back ({ "one key on two channels",
                       SmfBuilder().track().noteOn (0, 1, 45).noteOn (120, 2, 45).noteOff (240, 1, 45).noteOn (360, 1, 45)
                           .noteOff (480, 2, 45).noteOff (600, 1, 45) });
    // The note-off for key 50 is in the other track, so the note opened in the first one stays
    // open and gives no gate.
    cases.push_back ({ "two tracks, the second with an unended note",
                       SmfBuilder().track().noteOn (0, 1, 36).noteOff (100, 1, 36).noteOn (200, 1, 50)
                           .track().noteOn (50, 1, 36).noteOff (150, 1, 36).noteOff (300, 1, 50) });
    // One controller has the number 36, the same as the key, and must not be taken for a note.
    cases.push_back ({ "controllers between the notes", SmfBuilder().track().at (0, { 0xb0, 7, 100 }).noteOn (0, 1, 36)
                                                            .at (240, { 0xb0, 36, 1 }).noteOff (240, 1, 36).noteOn (480, 1, 36)
                                                            .noteOff (960, 1, 36) });
    // 25 * 40 gives 1000 ticks per second, and 100 bpm is 0.6 seconds per beat, so tick 500 is
    // beat 0.833.
    cases.push_back ({ "25 frames of 40 ticks at 100 bpm", SmfBuilder (1, 0xe728).track().tempo (0, 100).noteOn (0, 1, 36)
                                                              .noteOff (500, 1, 36).noteOn (1000, 1, 36).noteOff (1700, 1, 36) });
    // 30 * 80 gives 2400 ticks per second, and at the default tempo one second is two beats. Tick
    // 4800 is beat 4, and 4801 lies just past the bar, so the length becomes 8.
    cases.push_back ({ "30 frames without a tempo", SmfBuilder (0, 0xe250).track().noteOn (0, 1, 36).noteOn (2400, 1, 37)
                                                       .noteOff (4800, 1, 36).noteOff (4801, 1, 37) });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto bytes = c.file.bytes();
        const auto expected = rhythmWithMatchedNoteOffs (bytes);
        // Two empty results would also be equal, so this makes sure the comparison below has
        // something to compare.
        ASSERT_FALSE (expected.gates.empty());
        const auto list = readThroughTheFolder (bytes);
        ASSERT_EQ (list.size(), 1u);
        // Compared without a tolerance: the reader has to arrive at the same doubles as the
        // reference.
        EXPECT_EQ (list[0].rhythm.gates, expected.gates);
        EXPECT_EQ (list[0].rhythm.lengthBeats, expected.lengthBeats);
    }
}

TEST (ChopRhythmFiles, ANoteEndsOnlyOnItsOwnTrackChannelAndKey)
{
    struct Case
    {
        const char* name;
        SmfBuilder file;
        std::vector<RhythmGate> gates;
    };
    // At 480 ticks per beat, the first case leaves only track 2's note from 960 to 1200, which is
    // 2.0 to 2.5: its earlier note-off has nothing to end, and track 1's note is never closed.
    const Case cases[] = {
        { "a note-off in track 2 leaves track 1's open note alone",
          SmfBuilder().track().noteOn (1440, 1, 36).track().noteOff (480, 1, 36).noteOn (960, 1, 36).noteOff (1200, 1, 36),
          { { 2.0, 2.5 } } },
        { "one key on two channels keeps both notes",
          SmfBuilder().track().noteOn (0, 1, 36).noteOn (240, 2, 36).noteOff (480, 1, 36).noteOff (720, 2, 36),
          { { 0.0, 1.0 }, { 0.5, 1.5 } } },
        { "a note-off on another channel ends nothing",
          SmfBuilder().track().noteOn (0, 1, 40).noteOff (240, 2, 40).noteOff (480, 1, 40), { { 0.0, 1.0 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto list = readThroughTheFolder (c.file.bytes());
        ASSERT_EQ (list.size(), 1u);
        EXPECT_EQ (list[0].rhythm.gates, c.gates);
        // The latest end in these cases is beat 2.5, so one bar is enough.
        EXPECT_EQ (list[0].rhythm.lengthBeats, 4.0);
    }
}

TEST (ChopRhythmFiles, ATimeDivisionOfNoTicksIsRefused)
{
    // SMPTE frames of 0 ticks, and 0 ticks per quarter note: neither gives a time scale, so
    // neither may give a rhythm of infinite length with gates that are not numbers.
    for (const int division : { 0xe700, 0xe200, 0x0000 })
    {
        SCOPED_TRACE (division);
        const auto bytes = SmfBuilder (1, division).track().noteOn (0, 1, 36).noteOff (40, 1, 36).bytes();
        // Loading from the folder leaves such a file out of the list altogether.
        EXPECT_TRUE (readThroughTheFolder (bytes).empty());

        juce::MemoryInputStream in (bytes, false);
        juce::MidiFile file;
        // The framework itself accepts these divisions, so rhythmFromMidiFile can be handed such a
        // file and has to cope without the folder check.
        ASSERT_TRUE (file.readFrom (in, false));
        const auto r = rhythmFromMidiFile (file);
        EXPECT_TRUE (r.gates.empty());
        // The length stays at one bar, a finite value, even though there are no gates.
        EXPECT_EQ (r.lengthBeats, 4.0);
    }
}

TEST (ChopRhythmFiles, ManyUnendedNotesOnOneKeyReadAsGatesUpToTheCap)
{
    // Note-ons without note-offs: each closes the one before it.
    SmfBuilder many;
    many.track();
    // 20000 note-ons could give 19999 gates, since the last one has nothing after it to close it.
    // That is more than the cap allows.
    for (int i = 0; i < 20000; ++i)
        many.noteOn (i * 10, 1, 36);
    const auto list = readThroughTheFolder (many.bytes());
    ASSERT_EQ (list.size(), 1u);
    ASSERT_EQ (list[0].rhythm.gates.size(), vt::chop::maxGates);
    // The cap keeps gates from the start: the first runs from tick 0 to the next note-on at tick
    // 10.
    EXPECT_EQ (list[0].rhythm.gates[0].s, 0.0);
    EXPECT_EQ (list[0].rhythm.gates[0].e, 10.0 / 480.0);
}
} // namespace
