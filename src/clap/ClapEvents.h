#pragma once
#include "clap/ClapAbi.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

namespace vt::clap
{
/** The host's note input as MIDI for the block's MidiBuffer, at each event's
    sample offset (clamped into the block).

    CLAP note events are read fully: a note-on starts the MIDI note it names;
    a note-off or choke ends every held note it matches, where a key or
    channel of -1 is a wildcard and a note id other than -1 must match the
    id of the note-on. Per-note expressions become the channel messages the
    MPE input reads on the note's channel (tuning as pitch bend over the MPE
    member range of 48 semitones, pressure as channel pressure, brightness as
    CC74, pan as CC10); the others are not taken. MIDI events of 1-3 bytes go
    through as they are; sysex and other spaces or ports are left out. Never
    allocates when the buffer has room reserved. Audio thread. */
class NoteInput
{
public:
    NoteInput() noexcept { forgetHeldNotes(); }

    /** Adds the event at sampleOffset; returns whether it was taken. */
    bool add (const clap_event_header_t& event, juce::MidiBuffer& midi, int sampleOffset) noexcept;
    void forgetHeldNotes() noexcept { heldIds.fill (notHeld); }

    static constexpr int memberBendRangeSemitones = 48;

private:
    static constexpr int32_t notHeld = -2;
    static constexpr int numChannels = 16;
    static constexpr int numKeys = 128;

    bool addNote (const clap_event_note_t& note, juce::MidiBuffer& midi, int offset) noexcept;
    bool addExpression (const clap_event_note_expression_t& ex, juce::MidiBuffer& midi, int offset) noexcept;
    int32_t& held (int channel, int key) noexcept { return heldIds[static_cast<size_t> (channel * numKeys + key)]; }

    std::array<int32_t, numChannels * numKeys> heldIds {};
};

/** One event through a NoteInput that holds no notes (for events that need no history). */
bool addToMidiBuffer (const clap_event_header_t& event, juce::MidiBuffer& midi, uint32_t numFrames) noexcept;

/** Pushes the processor's output MIDI to the host as CLAP MIDI events (sysex
    as MIDI sysex events), with sample offsets clamped into the block and moved
    by timeOffset (the start of a sub-block). Returns the number of events the
    host refused. */
int pushMidiBuffer (const juce::MidiBuffer& midi, const clap_output_events_t& out, uint32_t numFrames, uint32_t timeOffset = 0) noexcept;
}
