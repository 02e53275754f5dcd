#pragma once
#include "clap/ClapAbi.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace vt::clap
{
/** Adds a host note or MIDI event to the block's MidiBuffer at its sample
    offset (clamped into the block). Note on/off/choke and 1-3 byte MIDI
    messages are taken; everything else (sysex, expressions, events of other
    spaces or ports) is left out. Returns whether the event was taken. Never
    allocates when the buffer has room reserved. */
bool addToMidiBuffer (const clap_event_header_t& event, juce::MidiBuffer& midi, uint32_t numFrames) noexcept;

/** Pushes the processor's output MIDI to the host as CLAP MIDI events (sysex
    as MIDI sysex events), with sample offsets clamped into the block. Returns
    the number of events the host refused. */
int pushMidiBuffer (const juce::MidiBuffer& midi, const clap_output_events_t& out, uint32_t numFrames) noexcept;
}
