#include "clap/ClapEvents.h"

#include <algorithm>
#include <cmath>

namespace vt::clap
{
namespace
{
    constexpr int numMidiChannels = 16;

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

    bool addNote (const clap_event_note_t& note, juce::MidiBuffer& midi, int offset) noexcept
    {
        if (! isOurPort (note.port_index))
            return false;
        const bool isOn = note.header.type == CLAP_EVENT_NOTE_ON;
        const bool isOff = note.header.type == CLAP_EVENT_NOTE_OFF;

        if (isOn || isOff)
        {
            // On and off address one key on one channel: wildcards make no sense here.
            if (note.key < 0 || note.key > 127 || note.channel < 0 || note.channel >= numMidiChannels)
                return false;
            const auto status = static_cast<juce::uint8> ((isOn ? 0x90 : 0x80) | note.channel);
            // A note-on of velocity 0 would be read as a note-off.
            addShort (midi, offset, status, static_cast<juce::uint8> (note.key), velocityToMidi (note.velocity, isOn ? 1 : 0));
            return true;
        }

        // Choke: key and channel of -1 match everything.
        if (note.key > 127 || note.channel >= numMidiChannels || note.key < -1 || note.channel < -1)
            return false;
        const int firstChannel = note.channel < 0 ? 0 : note.channel;
        const int lastChannel = note.channel < 0 ? numMidiChannels - 1 : note.channel;
        for (int ch = firstChannel; ch <= lastChannel; ++ch)
        {
            if (note.key < 0)
                addShort (midi, offset, static_cast<juce::uint8> (0xB0 | ch), 123, 0); // all notes off
            else
                addShort (midi, offset, static_cast<juce::uint8> (0x80 | ch), static_cast<juce::uint8> (note.key), 0);
        }
        return true;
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

bool addToMidiBuffer (const clap_event_header_t& event, juce::MidiBuffer& midi, uint32_t numFrames) noexcept
{
    if (event.space_id != CLAP_CORE_EVENT_SPACE_ID)
        return false;
    const int offset = clampedOffset (event.time, numFrames);

    switch (event.type)
    {
        case CLAP_EVENT_NOTE_ON:
        case CLAP_EVENT_NOTE_OFF:
        case CLAP_EVENT_NOTE_CHOKE:
            if (event.size < sizeof (clap_event_note_t))
                return false;
            return addNote (reinterpret_cast<const clap_event_note_t&> (event), midi, offset);
        case CLAP_EVENT_MIDI:
            if (event.size < sizeof (clap_event_midi_t))
                return false;
            return addMidi (reinterpret_cast<const clap_event_midi_t&> (event), midi, offset);
        default:
            return false;
    }
}

int pushMidiBuffer (const juce::MidiBuffer& midi, const clap_output_events_t& out, uint32_t numFrames) noexcept
{
    int refused = 0;
    for (const auto metadata : midi)
    {
        const auto time = static_cast<uint32_t> (std::max (0, clampedOffset (static_cast<uint32_t> (std::max (0, metadata.samplePosition)), numFrames)));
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
