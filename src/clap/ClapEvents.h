#pragma once
#include "clap/ClapAbi.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

namespace vt::clap
{
/** The host's note input as MIDI for the block's MidiBuffer, at each event's
    sample offset (clamped into the block).

    CLAP note events are played per note, as an MPE sender plays them: each
    note-on takes a member channel of its own (MIDI channels 2..15, a free one
    in turn, else the one held longest, which ends first), whatever channel the
    host gave it, so most hosts' notes on channel 0 no longer share one
    channel's bend and pressure. A note-off or choke ends every held note it
    matches by the host's port, channel and key, where a key or channel of -1
    is a wildcard and a note id other than -1 must match the id of the
    note-on; a note-off naming one key and channel that matches no held note
    goes out on that channel as it is (the note came as MIDI). Per-note
    expressions reach the member channels of the notes they match (tuning as
    pitch bend over the member range of 48 semitones, pressure as channel
    pressure, brightness as CC74, pan as CC10); the others are not taken. A
    member channel whose last bend, pressure, brightness or pan is not at rest
    is set back before its next note-on. MIDI events of 1-3 bytes go through
    as they are; sysex and other spaces or ports are left out. Never
    allocates when the buffer has room reserved. Audio thread. */
class NoteInput
{
public:
    NoteInput() noexcept { forgetHeldNotes(); }

    /** Adds the event at sampleOffset; returns whether it was taken. */
    bool add (const clap_event_header_t& event, juce::MidiBuffer& midi, int sampleOffset) noexcept;
    void forgetHeldNotes() noexcept;

    static constexpr int memberBendRangeSemitones = 48;
    static constexpr int numMembers = 14;

private:
    static constexpr int numChannels = 16;
    static constexpr int numKeys = 128;

    /** A host note playing on member channel (index + 2). */
    struct Voice
    {
        bool active = false;
        int32_t noteId = -1;
        int channel = 0;
        int key = 0;
        uint32_t order = 0;
    };
    /** What a member channel last received, so a new note starts from rest. */
    struct Controls
    {
        int bend = 8192;
        int pressure = 0;
        int brightness = 64;
        int pan = 64;
    };

    bool addNote (const clap_event_note_t& note, juce::MidiBuffer& midi, int offset) noexcept;
    bool startNote (const clap_event_note_t& note, juce::MidiBuffer& midi, int offset) noexcept;
    bool addExpression (const clap_event_note_expression_t& ex, juce::MidiBuffer& midi, int offset) noexcept;
    bool addMidi (const clap_event_midi_t& event, juce::MidiBuffer& midi, int offset) noexcept;
    int takeMember (juce::MidiBuffer& midi, int offset) noexcept;
    void send (juce::MidiBuffer& midi, int offset, int member, int& last, int value, juce::uint8 status, int controller) noexcept;

    std::array<Voice, numMembers> voices {};
    std::array<Controls, numMembers> controls {};
    int nextMember = 0;
    uint32_t noteCounter = 0;
};

/** One event through a NoteInput that holds no notes (for events that need no history). */
bool addToMidiBuffer (const clap_event_header_t& event, juce::MidiBuffer& midi, uint32_t numFrames) noexcept;

/** Pushes the processor's output MIDI to the host as CLAP MIDI events (sysex
    as MIDI sysex events), with sample offsets clamped into the block and moved
    by timeOffset (the start of a sub-block). Returns the number of events the
    host refused. */
int pushMidiBuffer (const juce::MidiBuffer& midi, const clap_output_events_t& out, uint32_t numFrames, uint32_t timeOffset = 0) noexcept;
}
