/*
 * Turns CLAP note, expression and MIDI events into bytes in a juce::MidiBuffer, and sends a
 * MidiBuffer back out as CLAP events. Input enters through add, which checks space, type and size
 * and hands over to addNote, addExpression or addMidi. These share voices, the host notes now
 * held, and controls, the last values each member channel received. Both outlive a block, so one
 * NoteInput has to see a stream's events in order, or a note-off will not find its note.
 */
#include "clap/ClapEvents.h"

#include <algorithm>
#include <cmath>

namespace vt::clap
{
namespace
{
    // A time past the end lands on the last frame: 600 in a block of 512 becomes 511. An empty
    // block is answered first, because numFrames - 1 would wrap to the largest uint32_t.
    int clampedOffset (uint32_t time, uint32_t numFrames) noexcept
    {
        return numFrames == 0 ? 0 : static_cast<int> (std::min (time, numFrames - 1));
    }

    bool isOurPort (int portIndex) noexcept { return portIndex == 0 || portIndex == -1; }

    // minimum is 1 for a note-on and 0 for a note-off. A velocity of 0.5 gives 63.5, which lround
    // takes to 64.
    juce::uint8 velocityToMidi (double velocity, int minimum) noexcept
    {
        // NaN would pass through std::clamp and leave lround without a defined result. Infinity
        // becomes 0 too, not 127.
        if (! std::isfinite (velocity))
            velocity = 0.0;
        const auto scaled = static_cast<int> (std::lround (std::clamp (velocity, 0.0, 1.0) * 127.0));
        return static_cast<juce::uint8> (std::clamp (scaled, minimum, 127));
    }

    void addShort (juce::MidiBuffer& midi, int offset, juce::uint8 b0, juce::uint8 b1, juce::uint8 b2) noexcept
    {
        const juce::uint8 bytes[3] { b0, b1, b2 };
        midi.addEvent (bytes, 3, offset);
    }

    bool inRangeOrWildcard (int value, int size) noexcept { return value >= -1 && value < size; }

    juce::uint8 unitToMidi (double value) noexcept
    {
        if (! std::isfinite (value))
            value = 0.0;
        return static_cast<juce::uint8> (std::lround (std::clamp (value, 0.0, 1.0) * 127.0));
    }

}

void NoteInput::forgetHeldNotes() noexcept
{
    // No note-offs are written here, and controls stays as it is, so startNote still resets a
    // channel that was left bent.
    voices.fill (Voice {});
    nextMember = 0;
}

bool NoteInput::addMidi (const clap_event_midi_t& event, juce::MidiBuffer& midi, int offset) noexcept
{
    if (event.port_index != 0)
        return false;
    const auto status = event.data[0];
    // Running status, stray data bytes and sysex framing bytes are not whole messages.
    if (status < 0x80 || status == 0xF0 || status == 0xF7)
        return false;
    const int length = juce::MidiMessage::getMessageLengthFromFirstByte (status);
    for (int i = 1; i < length; ++i)
        if (event.data[i] >= 0x80)
            return false;
    midi.addEvent (event.data, length, offset);

    // What MIDI sets on a member channel is remembered as if a note had set it.
    const int member = (status & 0x0F) - 1;
    // Low nibbles 1 to 14 give members 0 to 13; 0 and 15 fall outside. From 0xF0 up the low nibble
    // is part of the message type, not a channel.
    if (member >= 0 && member < numMembers && status < 0xF0)
    {
        auto& c = controls[static_cast<size_t> (member)];
        const int type = status & 0xF0;
        if (type == 0xE0)
            c.bend = event.data[1] | (event.data[2] << 7);
        else if (type == 0xD0)
            c.pressure = event.data[1];
        else if (type == 0xB0 && event.data[1] == 74)
            c.brightness = event.data[2];
        else if (type == 0xB0 && event.data[1] == 10)
            c.pan = event.data[2];
    }
    return true;
}

void NoteInput::send (juce::MidiBuffer& midi, int offset, int member, int& last, int value, juce::uint8 status,
                      int controller) noexcept
{
    // last refers into controls, so a value the channel already has is dropped, and a new one is
    // recorded for the next comparison.
    if (value == last)
        return;
    last = value;
    const auto channelStatus = static_cast<juce::uint8> (status | (member + 1));
    if (status == 0xE0)
        addShort (midi, offset, channelStatus, static_cast<juce::uint8> (value & 0x7F), static_cast<juce::uint8> ((value >> 7) & 0x7F));
    else if (status == 0xD0)
    {
        const juce::uint8 bytes[2] { channelStatus, static_cast<juce::uint8> (value) };
        midi.addEvent (bytes, 2, offset);
    }
    else
        addShort (midi, offset, channelStatus, static_cast<juce::uint8> (controller), static_cast<juce::uint8> (value));
}

int NoteInput::takeMember (juce::MidiBuffer& midi, int offset) noexcept
{
    // The search starts after the member taken last, so a channel just released is reused late.
    // With nextMember 13 busy and member 0 free, k = 1 yields 0 and nextMember becomes 1.
    for (int k = 0; k < numMembers; ++k)
    {
        const int m = (nextMember + k) % numMembers;
        if (! voices[static_cast<size_t> (m)].active)
        {
            nextMember = (m + 1) % numMembers;
            return m;
        }
    }
    // Every member channel busy: the note held longest ends here.
    int oldest = 0;
    for (int m = 1; m < numMembers; ++m)
        if (voices[static_cast<size_t> (m)].order < voices[static_cast<size_t> (oldest)].order)
            oldest = m;
    auto& v = voices[static_cast<size_t> (oldest)];
    // The old note ends before the caller adds resets and a note-on at the same offset; MidiBuffer
    // keeps events of one offset in the order added.
    addShort (midi, offset, static_cast<juce::uint8> (0x80 | (oldest + 1)), static_cast<juce::uint8> (v.key), 0);
    v = Voice {};
    nextMember = (oldest + 1) % numMembers;
    return oldest;
}

bool NoteInput::startNote (const clap_event_note_t& note, juce::MidiBuffer& midi, int offset) noexcept
{
    // A note-on starts one key on one channel: wildcards make no sense here.
    if (note.key < 0 || note.key >= numKeys || note.channel < 0 || note.channel >= numChannels)
        return false;
    // The four resets must precede the note-on so that the note starts at rest. On a channel
    // already at rest, send writes nothing.
    const int m = takeMember (midi, offset);
    auto& c = controls[static_cast<size_t> (m)];
    send (midi, offset, m, c.bend, 8192, 0xE0, 0);
    send (midi, offset, m, c.pressure, 0, 0xD0, 0);
    send (midi, offset, m, c.brightness, 64, 0xB0, 74);
    send (midi, offset, m, c.pan, 64, 0xB0, 10);
    // The host's channel and key are stored, not the member channel, because later events are
    // matched by them. The counter gives takeMember the notes' age.
    voices[static_cast<size_t> (m)] = { true, note.note_id < 0 ? -1 : note.note_id, note.channel, note.key, ++noteCounter };
    // A note-on of velocity 0 would be read as a note-off.
    addShort (midi, offset, static_cast<juce::uint8> (0x90 | (m + 1)), static_cast<juce::uint8> (note.key),
              velocityToMidi (note.velocity, 1));
    return true;
}

bool NoteInput::addNote (const clap_event_note_t& note, juce::MidiBuffer& midi, int offset) noexcept
{
    if (! isOurPort (note.port_index))
        return false;
    if (note.header.type == CLAP_EVENT_NOTE_ON)
        return startNote (note, midi, offset);

    if (! inRangeOrWildcard (note.key, numKeys) || ! inRangeOrWildcard (note.channel, numChannels))
        return false;
    const bool choke = note.header.type == CLAP_EVENT_NOTE_CHOKE;
    const auto velocity = choke ? juce::uint8 { 0 } : velocityToMidi (note.velocity, 0);

    bool ended = false;
    for (int m = 0; m < numMembers; ++m)
    {
        auto& v = voices[static_cast<size_t> (m)];
        // The loop goes on after a match, so two held notes with the same key and channel both end
        // on one event that carries no note id.
        if (! v.active || (note.channel >= 0 && v.channel != note.channel) || (note.key >= 0 && v.key != note.key)
            || (note.note_id >= 0 && v.noteId != note.note_id))
            continue;
        addShort (midi, offset, static_cast<juce::uint8> (0x80 | (m + 1)), static_cast<juce::uint8> (v.key), velocity);
        v = Voice {};
        ended = true;
    }

    // One key on one channel that no host note holds: it came as MIDI, and ends as it came.
    if (note.key >= 0 && note.channel >= 0 && note.note_id < 0 && ! ended)
    {
        // This goes out on the host's channel, not a member channel. An event with a note id never
        // gets here, so a late note-off for a note that takeMember has ended writes nothing.
        addShort (midi, offset, static_cast<juce::uint8> (0x80 | note.channel), static_cast<juce::uint8> (note.key), velocity);
        return true;
    }

    // A choke of every key also silences what came in as plain MIDI.
    if (choke && note.note_id < 0 && (note.key < 0 || note.channel < 0))
    {
        // Key and channel both -1 put controller 123, all notes off, on all 16 channels; key 60
        // with channel -1 puts a note-off for key 60 on each. This happens even if held notes were
        // ended above.
        const int firstChannel = note.channel < 0 ? 0 : note.channel;
        const int lastChannel = note.channel < 0 ? numChannels - 1 : note.channel;
        for (int ch = firstChannel; ch <= lastChannel; ++ch)
        {
            if (note.key < 0)
                addShort (midi, offset, static_cast<juce::uint8> (0xB0 | ch), 123, 0);
            else
                addShort (midi, offset, static_cast<juce::uint8> (0x80 | ch), static_cast<juce::uint8> (note.key), 0);
        }
    }
    return true;
}

bool NoteInput::addExpression (const clap_event_note_expression_t& ex, juce::MidiBuffer& midi, int offset) noexcept
{
    if (! isOurPort (ex.port_index) || ! inRangeOrWildcard (ex.key, numKeys) || ! inRangeOrWildcard (ex.channel, numChannels))
        return false;
    const double value = std::isfinite (ex.value) ? ex.value : 0.0;
    int target = 0;
    int status = 0;
    int controller = 0;
    switch (ex.expression_id)
    {
        case CLAP_NOTE_EXPRESSION_TUNING:
            // 2 semitones give 8192 + lround (2 / 48 * 8192) = 8533; 48 give 16384, held to 16383.
            // The inner clamp keeps lround's result within a long, and the L suffixes match its
            // return type, as std::clamp needs a single type.
            target = static_cast<int> (std::clamp (8192L + std::lround (std::clamp (value, -1000.0, 1000.0) / memberBendRangeSemitones * 8192.0), 0L, 16383L));
            status = 0xE0;
            break;
        case CLAP_NOTE_EXPRESSION_PRESSURE: target = unitToMidi (value); status = 0xD0; break;
        case CLAP_NOTE_EXPRESSION_BRIGHTNESS: target = unitToMidi (value); status = 0xB0; controller = 74; break;
        case CLAP_NOTE_EXPRESSION_PAN: target = unitToMidi (value); status = 0xB0; controller = 10; break;
        default: return false;
    }

    for (int m = 0; m < numMembers; ++m)
    {
        const auto& v = voices[static_cast<size_t> (m)];
        if (! v.active || (ex.channel >= 0 && v.channel != ex.channel) || (ex.key >= 0 && v.key != ex.key)
            || (ex.note_id >= 0 && v.noteId != ex.note_id))
            continue;
        auto& c = controls[static_cast<size_t> (m)];
        // This is a reference, so both the -1 and the sent value land in controls. No target is
        // negative, so -1 always gets past the equality test in send.
        auto& last = status == 0xE0 ? c.bend : status == 0xD0 ? c.pressure : controller == 74 ? c.brightness : c.pan;
        last = -1; // an expression always goes out: the host sends one when its value changes
        send (midi, offset, m, last, target, static_cast<juce::uint8> (status), controller);
    }
    return true;
}

bool NoteInput::add (const clap_event_header_t& event, juce::MidiBuffer& midi, int offset) noexcept
{
    if (event.space_id != CLAP_CORE_EVENT_SPACE_ID)
        return false;

    switch (event.type)
    {
        case CLAP_EVENT_NOTE_ON:
        case CLAP_EVENT_NOTE_OFF:
        case CLAP_EVENT_NOTE_CHOKE:
            // The size must cover the whole struct before the cast, or fields beyond the event
            // would be read.
            if (event.size < sizeof (clap_event_note_t))
                return false;
            return addNote (reinterpret_cast<const clap_event_note_t&> (event), midi, offset);
        case CLAP_EVENT_NOTE_EXPRESSION:
            if (event.size < sizeof (clap_event_note_expression_t))
                return false;
            return addExpression (reinterpret_cast<const clap_event_note_expression_t&> (event), midi, offset);
        case CLAP_EVENT_MIDI:
            if (event.size < sizeof (clap_event_midi_t))
                return false;
            return addMidi (reinterpret_cast<const clap_event_midi_t&> (event), midi, offset);
        default:
            return false;
    }
}

bool addToMidiBuffer (const clap_event_header_t& event, juce::MidiBuffer& midi, uint32_t numFrames) noexcept
{
    // With no history, a note-on goes to member 0 (MIDI channel 2) and an expression finds no note
    // to act on.
    NoteInput input;
    return input.add (event, midi, clampedOffset (event.time, numFrames));
}

int pushMidiBuffer (const juce::MidiBuffer& midi, const clap_output_events_t& out, uint32_t numFrames, uint32_t timeOffset) noexcept
{
    int refused = 0;
    for (const auto metadata : midi)
    {
        // Position 200 in a sub-block of 128 frames starting at 256 becomes 256 + 127 = 383.
        // Negative positions are raised to 0 before the unsigned cast.
        const auto time = timeOffset + static_cast<uint32_t> (clampedOffset (static_cast<uint32_t> (std::max (0, metadata.samplePosition)), numFrames));
        const auto* data = metadata.data;
        const int size = metadata.numBytes;
        if (size <= 0 || data == nullptr)
            continue;

        bool pushed = false;
        if (data[0] == 0xF0)
        {
            clap_event_midi_sysex_t ev {};
            ev.header = { sizeof (ev), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI_SYSEX, 0 };
            ev.port_index = 0;
            // The bytes are borrowed, so midi must stay unchanged until try_push returns.
            ev.buffer = data;
            ev.size = static_cast<uint32_t> (size);
            pushed = out.try_push (&out, &ev.header);
        }
        else if (size <= 3)
        {
            clap_event_midi_t ev {};
            ev.header = { sizeof (ev), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, 0 };
            ev.port_index = 0;
            std::copy (data, data + size, ev.data);
            pushed = out.try_push (&out, &ev.header);
        }
        // This also counts a message over 3 bytes that is not sysex, which is never offered to the
        // host. A refusal does not stop the loop.
        if (! pushed)
            ++refused;
    }
    return refused;
}
}
