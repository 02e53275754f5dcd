#pragma once
#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

/** A strict reader of Standard MIDI File bytes that keeps what the note import needs: the
    time division, the note-on and note-off events of every track in file order, and the
    tempo events. Every length is checked against the bytes present, so damaged or hostile
    files are refused with a reason instead of being read past their end. */
namespace vt::smf
{
struct NoteEvent
{
    std::int64_t tick = 0;
    std::uint8_t status = 0; ///< 0x8n or 0x9n
    std::uint8_t key = 0;
    std::uint8_t velocity = 0;
    std::uint16_t track = 0;
};

struct TempoEvent
{
    std::int64_t tick = 0;
    std::uint32_t microsPerQuarter = 500000;
    std::uint16_t track = 0;
};

struct File
{
    int format = 0;
    int numTracks = 0;       ///< track chunks actually read
    std::int16_t timeDivision = 480; ///< ticks per quarter note, or negative SMPTE frames
    std::vector<NoteEvent> notes;   ///< track by track, each in file order
    std::vector<TempoEvent> tempos; ///< track by track, each in file order
};

/** Parses the bytes; nothing (with `error` set) when they are not a complete MIDI file. */
std::optional<File> parse (const void* data, std::size_t size, juce::String& error);
} // namespace vt::smf
