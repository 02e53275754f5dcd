#include "clap/ClapEvents.h"

#include <algorithm>
#include <cmath>

namespace vt::clap
{
namespace
{
    int clampedOffset (uint32_t time, uint32_t numFrames) noexcept
    {
        return numFrames == 0 ? 0 : static_cast<int> (std::min (time, numFrames - 1));
    }

    bool isOurPort (int portIndex) noexcept { return portIndex == 0 || portIndex == -1; }

    juce::uint8 velocityToMidi (double velocity, int minimum) noexcept
    {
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

    bool addMidi (const clap_event_midi_t& event, juce::MidiBuffer& midi, int offset) noexcept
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
        return true;
    }
}

bool NoteInput::addNote (const clap_event_note_t& note, juce::MidiBuffer& midi, int offset) noexcept
{
    if (! isOurPort (note.port_index))
        return false;
    if (note.header.type == CLAP_EVENT_NOTE_ON)
    {
        // A note-on starts one key on one channel: wildcards make no sense here.
        if (note.key < 0 || note.key >= numKeys || note.channel < 0 || note.channel >= numChannels)
            return false;
        held (note.channel, note.key) = note.note_id < 0 ? -1 : note.note_id;
        // A note-on of velocity 0 would be read as a note-off.
        addShort (midi, offset, static_cast<juce::uint8> (0x90 | note.channel), static_cast<juce::uint8> (note.key),
                  velocityToMidi (note.velocity, 1));
        return true;
    }

    if (! inRangeOrWildcard (note.key, numKeys) || ! inRangeOrWildcard (note.channel, numChannels))
        return false;
    const bool choke = note.header.type == CLAP_EVENT_NOTE_CHOKE;
    const auto velocity = choke ? juce::uint8 { 0 } : velocityToMidi (note.velocity, 0);

    if (note.key >= 0 && note.channel >= 0 && note.note_id < 0)
    {
        // One key on one channel: ended whether or not it came as a CLAP note.
        held (note.channel, note.key) = notHeld;
        addShort (midi, offset, static_cast<juce::uint8> (0x80 | note.channel), static_cast<juce::uint8> (note.key), velocity);
        return true;
    }

    const int firstChannel = note.channel < 0 ? 0 : note.channel;
    const int lastChannel = note.channel < 0 ? numChannels - 1 : note.channel;
    const int firstKey = note.key < 0 ? 0 : note.key;
    const int lastKey = note.key < 0 ? numKeys - 1 : note.key;
    for (int ch = firstChannel; ch <= lastChannel; ++ch)
    {
        for (int key = firstKey; key <= lastKey; ++key)
        {
            auto& id = held (ch, key);
            if (id == notHeld || (note.note_id >= 0 && id != note.note_id))
                continue;
            id = notHeld;
            addShort (midi, offset, static_cast<juce::uint8> (0x80 | ch), static_cast<juce::uint8> (key), velocity);
        }
        // A choke of every key also silences what came in as plain MIDI.
        if (choke && note.key < 0 && note.note_id < 0)
            addShort (midi, offset, static_cast<juce::uint8> (0xB0 | ch), 123, 0);
        else if (choke && note.key >= 0 && note.channel < 0 && note.note_id < 0)
            addShort (midi, offset, static_cast<juce::uint8> (0x80 | ch), static_cast<juce::uint8> (note.key), 0);
    }
    return true;
}

bool NoteInput::addExpression (const clap_event_note_expression_t& ex, juce::MidiBuffer& midi, int offset) noexcept
{
    if (! isOurPort (ex.port_index) || ! inRangeOrWildcard (ex.key, numKeys) || ! inRangeOrWildcard (ex.channel, numChannels))
        return false;

    std::array<bool, numChannels> channels {};
    bool any = false;
    for (int ch = 0; ch < numChannels; ++ch)
    {
        if (ex.channel >= 0 && ch != ex.channel)
            continue;
        for (int key = 0; key < numKeys && ! channels[static_cast<size_t> (ch)]; ++key)
        {
            const auto id = held (ch, key);
            const bool matches = id != notHeld && (ex.key < 0 || key == ex.key) && (ex.note_id < 0 || id == ex.note_id);
            channels[static_cast<size_t> (ch)] = matches;
        }
        // An expression for one named key and channel applies even before its note.
        if (ex.channel >= 0 && ex.key >= 0 && ex.note_id < 0)
            channels[static_cast<size_t> (ch)] = true;
        any = any || channels[static_cast<size_t> (ch)];
    }

    const double value = std::isfinite (ex.value) ? ex.value : 0.0;
    for (int ch = 0; ch < numChannels && any; ++ch)
    {
        if (! channels[static_cast<size_t> (ch)])
            continue;
        const auto channel = static_cast<juce::uint8> (ch);
        switch (ex.expression_id)
        {
            case CLAP_NOTE_EXPRESSION_TUNING:
            {
                const auto bend = std::clamp (8192L + std::lround (value / memberBendRangeSemitones * 8192.0), 0L, 16383L);
                addShort (midi, offset, static_cast<juce::uint8> (0xE0 | channel), static_cast<juce::uint8> (bend & 0x7F),
                          static_cast<juce::uint8> ((bend >> 7) & 0x7F));
                break;
            }
            case CLAP_NOTE_EXPRESSION_PRESSURE:
            {
                const juce::uint8 bytes[2] { static_cast<juce::uint8> (0xD0 | channel), unitToMidi (value) };
                midi.addEvent (bytes, 2, offset);
                break;
            }
            case CLAP_NOTE_EXPRESSION_BRIGHTNESS: addShort (midi, offset, static_cast<juce::uint8> (0xB0 | channel), 74, unitToMidi (value)); break;
            case CLAP_NOTE_EXPRESSION_PAN: addShort (midi, offset, static_cast<juce::uint8> (0xB0 | channel), 10, unitToMidi (value)); break;
            default: return false;
        }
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
    NoteInput input;
    return input.add (event, midi, clampedOffset (event.time, numFrames));
}

int pushMidiBuffer (const juce::MidiBuffer& midi, const clap_output_events_t& out, uint32_t numFrames, uint32_t timeOffset) noexcept
{
    int refused = 0;
    for (const auto metadata : midi)
    {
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
        if (! pushed)
            ++refused;
    }
    return refused;
}
}
