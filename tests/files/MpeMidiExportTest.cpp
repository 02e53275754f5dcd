/*
 * Exports notes to MPE MIDI bytes, parses them back with readExport and checks the events by
 * position, tick and channel. An export opens with a tempo event and seventeen blocks of six
 * controllers, so the tests skip to firstNoteData before they look at notes. A beat has 480 ticks,
 * and a sounding note gets a member channel from 2 to 16, taking over the oldest when all are
 * busy. Curves are sampled every 0.025 beats, which is where the event counts below come from.
 */
#include "files/ExportReading.h"
#include "files/MidiExportFiles.h"

#include <gtest/gtest.h>

namespace
{
using vt::test::filtered;
using vt::test::readExport;

NoteData note (int nn, double start, double len, std::vector<PitchPoint> pitch = {})
{
    NoteData n;
    n.nn = nn;
    n.start = start;
    n.len = len;
    n.PP = std::move (pitch);
    return n;
}

// The configuration also writes on the member channels, so callers that want note data alone pass
// the events from firstNoteData on.
std::vector<juce::MidiMessage> onChannel (const std::vector<juce::MidiMessage>& events, int channel)
{
    return filtered (events, [channel] (const juce::MidiMessage& m) { return m.getChannel() == channel; });
}

/** The index of the first event after the configuration block. */
constexpr std::size_t firstNoteData = 1 + 6 * 17;

TEST (MpeMidiExport, ConfigurationAtTickZero)
{
    const auto events = readExport (vt::files::mpeMidiExportBytes ({ note (60, 1.0, 1.0) }, 24));
    ASSERT_GT (events.size(), firstNoteData);
    EXPECT_TRUE (vt::test::isTempo120 (events[0]));
    // Pairs of controller and value. 101 and 100 select a registered parameter, 6 and 38 set it,
    // and 127 in both selectors deselects it, so that later data entry cannot change it. Parameter
    // 6 announces 15 member channels; parameter 0 is the bend range, 2 semitones on the master and
    // the requested 24 on the members.
    const int mcm[] = { 101, 0, 100, 6, 6, 15, 38, 0, 101, 127, 100, 127 };
    const int master[] = { 101, 0, 100, 0, 6, 2, 38, 0, 101, 127, 100, 127 };
    const int member[] = { 101, 0, 100, 0, 6, 24, 38, 0, 101, 127, 100, 127 };
    for (int block = 0; block < 17; ++block)
    {
        // Blocks 0 and 1 both go out on channel 1, the master; blocks 2 to 16 use the channel of
        // the same number.
        const int* expected = block == 0 ? mcm : block == 1 ? master : member;
        const int channel = block < 2 ? 1 : block;
        for (int i = 0; i < 6; ++i)
        {
            const auto& m = events[1 + static_cast<std::size_t> (block * 6 + i)];
            SCOPED_TRACE (block * 6 + i);
            EXPECT_EQ (m.getTimeStamp(), 0);
            EXPECT_EQ (m.getChannel(), channel);
            EXPECT_TRUE (m.isControllerOfType (expected[2 * i]));
            EXPECT_EQ (m.getControllerValue(), expected[2 * i + 1]);
        }
    }
}

TEST (MpeMidiExport, NoteWithoutCurvesSendsItsDefaultsAroundItsNoteOn)
{
    // Velocity 0 must go out as 1, because a MIDI note-on with velocity 0 means note-off.
    auto n = note (61, 1.0, 0.1);
    n.vel = 0;
    n.relVel = 99;
    const auto events = readExport (vt::files::mpeMidiExportBytes ({ n }, 48));
    // Drops the last event too, which an export without notes also ends with. That leaves 11: four
    // values and the note-on, the four values again, the note-off and the closing bend.
    const std::vector<juce::MidiMessage> data (events.begin() + firstNoteData, events.end() - 1);
    ASSERT_EQ (data.size(), 11u);
    for (const auto& m : data)
        EXPECT_EQ (m.getChannel(), 2);
    // At the note-on: bend, CC74, pressure, CC10, note-on.
    EXPECT_EQ (data[0].getTimeStamp(), 480);
    EXPECT_EQ (data[0].getPitchWheelValue(), 8192);
    EXPECT_TRUE (data[1].isControllerOfType (74) && data[1].getControllerValue() == 63);
    EXPECT_TRUE (data[2].isChannelPressure() && data[2].getChannelPressureValue() == 127);
    EXPECT_TRUE (data[3].isControllerOfType (10) && data[3].getControllerValue() == 63);
    EXPECT_TRUE (data[4].isNoteOn() && data[4].getNoteNumber() == 61 && data[4].getVelocity() == 1);
    // The first continuous sample sends all four again, later flat samples nothing.
    for (int i = 5; i < 9; ++i)
        EXPECT_EQ (data[(std::size_t) i].getTimeStamp(), 491); // trunc (1.025 * 480) in doubles
    EXPECT_TRUE (data[5].isPitchWheel() && data[7].isChannelPressure());
    // Note-off with the release velocity, then the centred bend.
    EXPECT_TRUE (data[9].isNoteOff() && data[9].getNoteNumber() == 61 && data[9].getVelocity() == 99);
    EXPECT_EQ (data[9].getTimeStamp(), 528);
    EXPECT_TRUE (data[10].isPitchWheel() && data[10].getPitchWheelValue() == 8192);
}

TEST (MpeMidiExport, ContinuousDataOnlyOnChangeAndRangeBelowOneIs48)
{
    // The pitch and pressure ramps change at each sample while slide and pan stay flat, so the
    // counts show both that changes are sent and that repeats are not.
    auto n = note (60, 0.0, 1.0, { { 0.0, 0.0 }, { 1.0, 12.0 } });
    n.PressP = { { 0.0, 0.0 }, { 1.0, 1.0 } };
    const auto events = readExport (vt::files::mpeMidiExportBytes ({ n }, 0));
    // Block 2 belongs to the first member channel, and its third controller carries the bend range
    // in semitones.
    EXPECT_TRUE (events[1 + 6 * 2 + 2].isControllerOfType (6));
    EXPECT_EQ (events[1 + 6 * 2 + 2].getControllerValue(), 48); // member range
    const auto ch = onChannel (std::vector<juce::MidiMessage> (events.begin() + firstNoteData, events.end()), 2);
    const auto count = [&ch] (auto pred) { return filtered (ch, pred).size(); };
    EXPECT_EQ (count ([] (const juce::MidiMessage& m) { return m.isControllerOfType (74); }), 2u);
    EXPECT_EQ (count ([] (const juce::MidiMessage& m) { return m.isControllerOfType (10); }), 2u);
    // A one-beat note has 40 steps of 0.025, and the 39 points strictly inside it are sampled.
    // Pressure moves by about 3 of 127 at each, so none is dropped as unchanged.
    EXPECT_EQ (count ([] (const juce::MidiMessage& m) { return m.isChannelPressure(); }), 1u + 39u);
    const auto wheel = filtered (ch, [] (const juce::MidiMessage& m) { return m.isPitchWheel(); });
    ASSERT_EQ (wheel.size(), 1u + 39u + 1u);
    // Index 0 is the bend before the note-on, so index 20 is the twentieth sample: 20 * 0.025 =
    // beat 0.5, tick 240.
    EXPECT_EQ (wheel[20].getTimeStamp(), 240);
    EXPECT_EQ (wheel[20].getPitchWheelValue(), 8192 + 1024); // 6 of 48 semitones at beat 0.5
    for (const auto& m : ch)
        EXPECT_LE (m.getTimeStamp(), 480);
}

TEST (MpeMidiExport, SixteenthNoteStealsTheOldestChannelCleanly)
{
    // Fifteen notes fill channels 2 to 16, and the sixteenth, key 75 at beat 1.5, finds none free.
    // Note 50 is the oldest, and its curve would go on rising until beat 4, so whatever is left of
    // it would show under the new note.
    std::vector<NoteData> notes;
    notes.push_back (note (50, 0.0, 4.0, { { 0.0, 0.0 }, { 1.0, 12.0 } }));
    for (int i = 1; i < 16; ++i)
        notes.push_back (note (60 + i, i * 0.1, 4.0));
    const auto events = readExport (vt::files::mpeMidiExportBytes (notes, 48));

    const auto ons = filtered (events, [] (const juce::MidiMessage& m) { return m.isNoteOn(); });
    ASSERT_EQ (ons.size(), 16u);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ (ons[(std::size_t) i].getChannel(), i + 2);
    EXPECT_EQ (ons[15].getChannel(), 2);
    EXPECT_EQ (ons[15].getTimeStamp(), 720);

    const auto ch2 = onChannel (std::vector<juce::MidiMessage> (events.begin() + firstNoteData, events.end()), 2);
    // Note 50 ends at the steal, before the new note's data, and sends nothing after.
    std::size_t stolenOff = ch2.size();
    // The size stands for "not found": a second match fails the check inside the loop, and no
    // match at all fails the ASSERT after it.
    for (std::size_t i = 0; i < ch2.size(); ++i)
        if (ch2[i].isNoteOff() && ch2[i].getNoteNumber() == 50)
        {
            EXPECT_EQ (stolenOff, ch2.size()) << "a second note-off for the stolen note";
            stolenOff = i;
        }
    ASSERT_LT (stolenOff, ch2.size());
    EXPECT_EQ (ch2[stolenOff].getTimeStamp(), 720);
    for (std::size_t i = stolenOff + 1; i < ch2.size(); ++i)
    {
        EXPECT_GE (ch2[i].getTimeStamp(), 720);
        // Looks strictly inside the new note, which has no pitch curve of its own and so must stay
        // centred.
        if (ch2[i].isPitchWheel() && ch2[i].getTimeStamp() > 720 && ch2[i].getTimeStamp() < 720 + 1920)
        {
            EXPECT_EQ (ch2[i].getPitchWheelValue(), 8192) << "the stolen note's curve leaked onto the new note";
        }
    }
    // The new note's own note-off comes at its end.
    EXPECT_TRUE (ch2[ch2.size() - 2].isNoteOff() && ch2[ch2.size() - 2].getNoteNumber() == 75);
    // Counted from the back, since the last event on the channel is the bend to centre that
    // follows the note-off.
    EXPECT_EQ (ch2[ch2.size() - 2].getTimeStamp(), 720 + 1920);
}

TEST (MpeMidiExport, ZeroLengthNoteGetsItsOwnNoteOffAfterItsNoteOn)
{
    // Both notes start at tick 480 and the first also ends there. A note-off sorted ahead of its
    // own note-on would leave the note hanging, so it is expected behind both note-ons.
    const auto events = readExport (vt::files::mpeMidiExportBytes ({ note (60, 1.0, 0.0), note (62, 1.0, 1.0) }, 48));
    const auto notes = vt::test::noteEvents (events);
    ASSERT_EQ (notes.size(), 4u);
    EXPECT_TRUE (notes[0].isNoteOn() && notes[0].getNoteNumber() == 60 && notes[0].getChannel() == 2);
    EXPECT_TRUE (notes[1].isNoteOn() && notes[1].getNoteNumber() == 62 && notes[1].getChannel() == 3);
    EXPECT_TRUE (notes[2].isNoteOff() && notes[2].getNoteNumber() == 60 && notes[2].getChannel() == 2);
    EXPECT_EQ (notes[2].getTimeStamp(), 480);
}

TEST (MpeMidiExport, GhostedNotesLeaveOnlyTheConfiguration)
{
    // A ghosted note is skipped altogether, so only the configuration and the closing event
    // remain.
    auto ghost = note (60, 0.0, 1.0);
    ghost.ghosted = true;
    EXPECT_EQ (readExport (vt::files::mpeMidiExportBytes ({ ghost }, 48)).size(), firstNoteData + 1);
}
} // namespace
