/*
 * Checks the translation between CLAP events and MIDI in both directions, down to exact offsets
 * and bytes. Host events go in through addToMidiBuffer, one event by itself, or through NoteInput,
 * which remembers held notes so that later note-offs, chokes and expressions reach the channel
 * each note was given. pushMidiBuffer goes the opposite way, from a MidiBuffer to the host's
 * output list. The NoteInput tests run as a sequence on one object, so a step relies on the notes
 * and channel values left by the steps before it.
 */
#include "clap/ClapEvents.h"

#include "ClapEventLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace vt::test;

namespace
{
// One MIDI message as a test expects it. The low four bits of a status byte are the channel minus
// one, so 0x91 is a note-on on channel 2 and 0x82 a note-off on channel 3.
struct Expected
{
    int offset;
    std::vector<juce::uint8> bytes;
};

std::vector<Expected> contents (const juce::MidiBuffer& midi)
{
    std::vector<Expected> result;
    // The bytes are copied because m.data points into the buffer, which the tests clear and
    // refill.
    for (const auto m : midi)
        result.push_back ({ m.samplePosition, std::vector<juce::uint8> (m.data, m.data + m.numBytes) });
    return result;
}

// Stays in the same namespace as Expected: the comparison of two vectors finds it only by
// argument-dependent lookup.
bool operator== (const Expected& a, const Expected& b) { return a.offset == b.offset && a.bytes == b.bytes; }

clap_event_note_t onPort (clap_event_note_t ev, int16_t port)
{
    ev.port_index = port;
    return ev;
}
}

TEST (ClapEvents, HostEventsBecomeMidiAtTheirOffsets)
{
    // One host event and its outcome. A refused event has an empty midi list, so the test also
    // proves that refusing adds nothing to the buffer.
    struct Case
    {
        const char* what;
        std::vector<unsigned char> event; // raw bytes of one event
        bool taken;
        std::vector<Expected> midi;
    };
    // Keeps events of different struct types in one table as plain bytes. It copies sizeof (ev)
    // bytes whatever header.size says, so the truncated case still has its whole struct in memory.
    const auto raw = [] (const auto& ev) {
        const auto* p = reinterpret_cast<const unsigned char*> (&ev);
        return std::vector<unsigned char> (p, p + sizeof (ev));
    };
    auto wrongSpace = noteEvent (CLAP_EVENT_NOTE_ON, 0, 0, 60, 1.0);
    // The type still reads as a note-on, but type numbers only have a meaning within their event
    // space, so the event must be refused.
    wrongSpace.header.space_id = 7;
    auto truncated = noteEvent (CLAP_EVENT_NOTE_ON, 0, 0, 60, 1.0);
    // The header announces no more than itself, so the note fields behind it may not be relied on.
    truncated.header.size = sizeof (clap_event_header_t);
    auto midiOtherPort = midiEvent (0, 0x90, 60, 100);
    midiOtherPort.port_index = 1;

    // Velocities scale by 127 and round: 0.5 gives 63.5, hence 64. A note-on never goes below 1,
    // because MIDI reads a note-on with velocity 0 as a note-off. Note-offs and chokes keep the
    // host's channel here (15 gives 0x8F, 2 gives 0x82), while a note-on moves to a member
    // channel.
    const std::vector<Case> cases {
        // A host note plays on a member channel of its own (the first is MIDI channel 2).
        { "note on", raw (noteEvent (CLAP_EVENT_NOTE_ON, 12, 3, 64, 1.0)), true, { { 12, { 0x91, 64, 127 } } } },
        { "note on, velocity 0 stays a note on", raw (noteEvent (CLAP_EVENT_NOTE_ON, 0, 0, 60, 0.0)), true, { { 0, { 0x91, 60, 1 } } } },
        { "note on, velocity above 1 clamps", raw (noteEvent (CLAP_EVENT_NOTE_ON, 0, 0, 60, 7.0)), true, { { 0, { 0x91, 60, 127 } } } },
        { "note on, NaN velocity", raw (noteEvent (CLAP_EVENT_NOTE_ON, 0, 0, 60, std::nan (""))), true, { { 0, { 0x91, 60, 1 } } } },
        { "note off", raw (noteEvent (CLAP_EVENT_NOTE_OFF, 40, 15, 0, 0.5)), true, { { 40, { 0x8F, 0, 64 } } } },
        { "offset past the block clamps to its last sample", raw (noteEvent (CLAP_EVENT_NOTE_ON, 5000, 0, 60, 1.0)), true, { { 63, { 0x91, 60, 127 } } } },
        { "wildcard key on note on", raw (noteEvent (CLAP_EVENT_NOTE_ON, 0, 0, -1, 1.0)), false, {} },
        { "key out of range", raw (noteEvent (CLAP_EVENT_NOTE_ON, 0, 0, 128, 1.0)), false, {} },
        { "channel out of range", raw (noteEvent (CLAP_EVENT_NOTE_OFF, 0, 16, 60, 1.0)), false, {} },
        { "another port", raw (onPort (noteEvent (CLAP_EVENT_NOTE_ON, 0, 0, 60, 1.0), 2)), false, {} },
        { "another event space", raw (wrongSpace), false, {} },
        { "size smaller than a note", raw (truncated), false, {} },
        { "choke of one key on one channel", raw (noteEvent (CLAP_EVENT_NOTE_CHOKE, 3, 2, 61, 0.0)), true, { { 3, { 0x82, 61, 0 } } } },
        { "midi control change", raw (midiEvent (7, 0xB4, 74, 100)), true, { { 7, { 0xB4, 74, 100 } } } },
        { "midi program change is two bytes", raw (midiEvent (0, 0xC0, 5, 0)), true, { { 0, { 0xC0, 5 } } } },
        { "midi running status", raw (midiEvent (0, 0x40, 10, 10)), false, {} },
        { "midi data byte with the top bit", raw (midiEvent (0, 0x90, 0x80, 10)), false, {} },
        { "midi sysex start", raw (midiEvent (0, 0xF0, 1, 2)), false, {} },
        { "midi on another port", raw (midiOtherPort), false, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::MidiBuffer midi;
        const auto& header = *reinterpret_cast<const clap_event_header_t*> (c.event.data());
        // The block is 64 samples long, so the last valid offset is 63, where the event at 5000
        // ends up.
        EXPECT_EQ (vt::clap::addToMidiBuffer (header, midi, 64), c.taken);
        EXPECT_EQ (contents (midi), c.midi);
    }
}

TEST (ClapEvents, ChokeWildcardsCoverEveryChannel)
{
    juce::MidiBuffer midi;
    ASSERT_TRUE (vt::clap::addToMidiBuffer (noteEvent (CLAP_EVENT_NOTE_CHOKE, 0, -1, 60, 0.0).header, midi, 64));
    // With no record of held notes, a wildcard channel has to become one message for each of the
    // 16 MIDI channels.
    EXPECT_EQ (midi.getNumEvents(), 16);
    midi.clear();
    ASSERT_TRUE (vt::clap::addToMidiBuffer (noteEvent (CLAP_EVENT_NOTE_CHOKE, 0, 4, -1, 0.0).header, midi, 64));
    // A wildcard key on one channel needs no 128 note-offs: controller 123, all notes off, covers
    // it in a single message.
    EXPECT_EQ (contents (midi), (std::vector<Expected> { { 0, { 0xB4, 123, 0 } } }));
}

// The two messages at offset 10 must leave in the order they were added, pitch wheel before
// pressure. The note-off at 900 is moved to 63, the last sample of the block, and not dropped,
// which would leave the note sounding.
TEST (ClapEvents, OutputMidiBecomesHostEventsInOrder)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::pitchWheel (2, 9000), 10);
    midi.addEvent (juce::MidiMessage::channelPressureChange (2, 50), 10);
    const juce::uint8 sysex[] = { 0x7E, 0x7F, 0x09, 0x01 };
    midi.addEvent (juce::MidiMessage::createSysExMessage (sysex, 4), 20);
    midi.addEvent (juce::MidiMessage::noteOff (2, 60), 900); // beyond the block

    OutputEvents out;
    EXPECT_EQ (vt::clap::pushMidiBuffer (midi, *out.get(), 64), 0);
    ASSERT_EQ (out.events.size(), 5u);
    EXPECT_EQ (out.events[0].header().type, CLAP_EVENT_MIDI);
    EXPECT_EQ (out.events[0].as<clap_event_midi_t>().data[0], 0x91);
    EXPECT_EQ (out.events[1].header().time, 10u);
    EXPECT_EQ (out.events[1].as<clap_event_midi_t>().data[0], 0xE1);
    EXPECT_EQ (out.events[2].as<clap_event_midi_t>().data[0], 0xD1);
    EXPECT_EQ (out.events[2].as<clap_event_midi_t>().data[1], 50);
    EXPECT_EQ (out.events[3].header().type, CLAP_EVENT_MIDI_SYSEX);
    // Four data bytes plus the 0xF0 and 0xF7 that frame a sysex message.
    EXPECT_EQ (out.events[3].as<clap_event_midi_sysex_t>().size, 6u);
    EXPECT_EQ (out.events[4].header().time, 63u);
    for (const auto& ev : out.events)
        EXPECT_EQ (ev.header().space_id, CLAP_CORE_EVENT_SPACE_ID);
}

TEST (ClapEvents, RefusedPushesAreCounted)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 1);
    // An output list that takes nothing. The result counts refused messages, and the push goes on
    // after the first refusal, hence 2 and not 1.
    clap_output_events_t full { nullptr, [] (const clap_output_events_t*, const clap_event_header_t*) { return false; } };
    EXPECT_EQ (vt::clap::pushMidiBuffer (midi, full, 64), 2);
}

// Three held notes get channels 2, 3 and 4 in the order they start, whatever channel the host
// named. Ending them must use those channels, not the host's.
TEST (ClapEvents, NoteOffsAndChokesEndOnlyTheHeldNotesTheyMatch)
{
    vt::clap::NoteInput input;
    juce::MidiBuffer midi;
    const auto on = [&] (int16_t ch, int16_t key, int32_t id) {
        auto ev = noteEvent (CLAP_EVENT_NOTE_ON, 0, ch, key, 1.0);
        ev.note_id = id;
        return input.add (ev.header, midi, 0);
    };
    ASSERT_TRUE (on (0, 60, 1));
    ASSERT_TRUE (on (0, 62, 2));
    ASSERT_TRUE (on (5, 60, 3));
    // Drops the three note-ons, so that the next comparison sees only what the note-off adds.
    midi.clear();

    auto off = noteEvent (CLAP_EVENT_NOTE_OFF, 0, -1, 60, 0.5); // key 60 anywhere
    ASSERT_TRUE (input.add (off.header, midi, 7));
    // Keys 60 from host channels 0 and 5 sit on channels 2 and 4, hence 0x81 and 0x83; key 62 on
    // channel 3 is left alone. The offset is the 7 given to add().
    EXPECT_EQ (contents (midi), (std::vector<Expected> { { 7, { 0x81, 60, 64 } }, { 7, { 0x83, 60, 64 } } }));

    midi.clear();
    // An event that matches no held note is still accepted; it just produces no MIDI.
    ASSERT_TRUE (input.add (off.header, midi, 8));
    EXPECT_TRUE (contents (midi).empty()) << "already ended";

    midi.clear();
    auto choke = noteEvent (CLAP_EVENT_NOTE_CHOKE, 0, 0, -1, 0.0);
    // The id narrows the wildcard key to one note, which ends on its channel 3 with velocity 0.
    choke.note_id = 2;
    ASSERT_TRUE (input.add (choke.header, midi, 3));
    EXPECT_EQ (contents (midi), (std::vector<Expected> { { 3, { 0x82, 62, 0 } } }));

    midi.clear();
    ASSERT_TRUE (on (9, 70, -1));
    input.forgetHeldNotes(); // after a reset nothing is held
    midi.clear();
    // A full wildcard would end anything still held, so empty output proves that the record was
    // cleared.
    ASSERT_TRUE (input.add (noteEvent (CLAP_EVENT_NOTE_OFF, 0, -1, -1, 0.0).header, midi, 0));
    EXPECT_TRUE (contents (midi).empty());

    auto bad = noteEvent (CLAP_EVENT_NOTE_OFF, 0, -2, 60, 0.0);
    EXPECT_FALSE (input.add (bad.header, midi, 0)) << "-1 is the only wildcard";
}

namespace
{
// Any of channel, key and noteId may be -1, which leaves that field out of the match. The port is
// fixed at 0.
clap_event_note_expression_t expressionEvent (clap_note_expression id, int16_t channel, int16_t key, int32_t noteId, double value)
{
    clap_event_note_expression_t ev {};
    ev.header = { sizeof (ev), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_NOTE_EXPRESSION, 0 };
    ev.expression_id = id;
    ev.note_id = noteId;
    ev.port_index = 0;
    ev.channel = channel;
    ev.key = key;
    ev.value = value;
    return ev;
}
} // namespace

TEST (ClapEvents, HostNotesOnOneChannelPlayOnMemberChannelsOfTheirOwn)
{
    vt::clap::NoteInput input;
    juce::MidiBuffer midi;
    const auto on = [&] (int16_t ch, int16_t key, int32_t id) {
        auto ev = noteEvent (CLAP_EVENT_NOTE_ON, 0, ch, key, 1.0);
        ev.note_id = id;
        return input.add (ev.header, midi, 0);
    };
    const auto express = [&] (clap_note_expression id, int16_t ch, int16_t key, int32_t noteId, double value) {
        return input.add (expressionEvent (id, ch, key, noteId, value).header, midi, 5);
    };
    ASSERT_TRUE (on (0, 69, 10));
    ASSERT_TRUE (on (0, 72, 11));
    EXPECT_EQ (contents (midi), (std::vector<Expected> { { 0, { 0x91, 69, 127 } }, { 0, { 0x92, 72, 127 } } }));

    // Expressions by note id, and by channel and key, reach only the note they name.
    struct Case
    {
        const char* what;
        clap_note_expression id;
        int16_t channel, key;
        int32_t noteId;
        double value;
        std::vector<Expected> midi;
    };
    // The cases share the two held notes and are not independent: the bend, pressure, brightness
    // and pan they leave on channels 2 and 3 decide which resets are expected further down. Tuning
    // spans 48 semitones each way: -7 gives 8192 - 1194.67, rounded to 6997, sent low seven bits
    // first as 0x55, 0x36.
    const std::vector<Case> cases {
        { "tuning +2 by id: 8192 + 2/48 of 8192", CLAP_NOTE_EXPRESSION_TUNING, -1, -1, 10, 2.0, { { 5, { 0xE1, 0x55, 0x42 } } } },
        { "tuning -7 by key", CLAP_NOTE_EXPRESSION_TUNING, 0, 72, -1, -7.0, { { 5, { 0xE2, 0x55, 0x36 } } } },
        { "pressure by id", CLAP_NOTE_EXPRESSION_PRESSURE, -1, -1, 11, 1.0, { { 5, { 0xD2, 127 } } } },
        { "brightness by key anywhere", CLAP_NOTE_EXPRESSION_BRIGHTNESS, -1, 69, -1, 0.0, { { 5, { 0xB1, 74, 0 } } } },
        { "pan for every note of channel 0", CLAP_NOTE_EXPRESSION_PAN, 0, -1, -1, 1.0, { { 5, { 0xB1, 10, 127 } }, { 5, { 0xB2, 10, 127 } } } },
        { "an id nothing holds", CLAP_NOTE_EXPRESSION_PRESSURE, -1, -1, 99, 1.0, {} },
        { "a key nothing holds", CLAP_NOTE_EXPRESSION_TUNING, 0, 50, -1, 1.0, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        midi.clear();
        // True even where no note matches: the kind of expression is understood, there is just
        // nothing to apply it to.
        EXPECT_TRUE (express (c.id, c.channel, c.key, c.noteId, c.value));
        EXPECT_EQ (contents (midi), c.midi);
    }
    midi.clear();
    // Note 10 is still held, so the refusal comes from the kind of expression and not from a
    // failed match.
    EXPECT_FALSE (express (CLAP_NOTE_EXPRESSION_VIBRATO, -1, -1, 10, 0.5)) << "no direct MIDI form";
    EXPECT_TRUE (contents (midi).empty());

    // The note on channel 2 ends by its key; the next twelve notes take channels 4..15, and the
    // one after them starts on channel 2 again, brought back to rest before its note-on.
    midi.clear();
    ASSERT_TRUE (input.add (noteEvent (CLAP_EVENT_NOTE_OFF, 0, 0, 69, 0.5).header, midi, 9));
    EXPECT_EQ (contents (midi), (std::vector<Expected> { { 9, { 0x81, 69, 64 } } }));
    for (int16_t key = 40; key < 52; ++key)
        ASSERT_TRUE (on (0, key, -1));
    midi.clear();
    ASSERT_TRUE (on (0, 60, -1));
    // Only values that were changed are reset. Channel 2 had tuning, brightness and pan, but no
    // pressure, so no 0xD1 message appears. The resets come before the note-on, or the note would
    // start with the old note's bend.
    EXPECT_EQ (contents (midi), (std::vector<Expected> { { 0, { 0xE1, 0x00, 0x40 } }, { 0, { 0xB1, 74, 64 } },
                                                         { 0, { 0xB1, 10, 64 } }, { 0, { 0x91, 60, 127 } } }));

    // Fifteen notes on fourteen channels: the note held longest (72 on channel 3) makes room.
    midi.clear();
    ASSERT_TRUE (on (0, 61, -1));
    // The old note's note-off comes first, then the resets for what channel 3 had changed: bend,
    // pressure and pan, but not brightness.
    EXPECT_EQ (contents (midi), (std::vector<Expected> { { 0, { 0x82, 72, 0 } }, { 0, { 0xE2, 0x00, 0x40 } },
                                                         { 0, { 0xD2, 0 } }, { 0, { 0xB2, 10, 64 } }, { 0, { 0x92, 61, 127 } } }));

    // The wildcard note-off ends every held note, each on its own channel.
    midi.clear();
    ASSERT_TRUE (input.add (noteEvent (CLAP_EVENT_NOTE_OFF, 0, -1, -1, 0.0).header, midi, 1));
    const auto offs = contents (midi);
    ASSERT_EQ (offs.size(), 14u);
    std::vector<bool> channels (16, false);
    for (const auto& e : offs)
    {
        EXPECT_EQ (e.bytes[0] & 0xF0, 0x80);
        channels[(size_t) (e.bytes[0] & 0x0F)] = true;
    }
    // Fourteen note-offs on fourteen different channels means none was ended twice.
    EXPECT_EQ (std::count (channels.begin(), channels.end(), true), 14) << "channels 2..15, one each";
    EXPECT_FALSE (channels[0]);
}
