#pragma once
#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

/** The event list both MIDI exports build, and the writer that turns it into the bytes of a
    one-track Standard MIDI File. */
namespace vt::files
{
inline constexpr int exportTicksPerQuarter = 480;
/** The largest tick a file can reach: a delta time holds at most 28 bits. */
inline constexpr std::int64_t maxExportTick = 0x0fffffff;

/** trunc(beat × 480), with negative and non-finite beats at tick 0 and far beats at the end. */
inline std::int64_t tickOfBeat (double beat) noexcept
{
    const double ticks = std::trunc (beat * exportTicksPerQuarter);
    if (! (ticks > 0.0))
        return 0;
    return ticks >= static_cast<double> (maxExportTick) ? maxExportTick : static_cast<std::int64_t> (ticks);
}

/** One event of an export; 16 bytes, since a large export holds a million of them. */
struct ExportEvent
{
    std::uint32_t tick = 0;
    std::int32_t noteRef = -1;  ///< which sounding note a note-on/off belongs to, -1 for none
    std::int8_t phase = 0;      ///< events of one tick sort by phase, then by the order they were added
    std::uint8_t size = 0;
    std::array<std::uint8_t, 6> bytes {};

    int status() const noexcept { return bytes[0]; }
    bool isNoteOn() const noexcept { return (bytes[0] & 0xf0) == 0x90 && size == 3 && bytes[2] > 0; }
    bool isNoteOff() const noexcept
    {
        return size == 3 && ((bytes[0] & 0xf0) == 0x80 || ((bytes[0] & 0xf0) == 0x90 && bytes[2] == 0));
    }
};

/** Appends events; every data byte is masked into 0..127 and channels are 1..16. */
class ExportEventList
{
public:
    std::vector<ExportEvent> events;

    void tempo120 (std::int64_t tick);
    void controller (std::int64_t tick, int phase, int channel, int number, int value);
    void pitchBend (std::int64_t tick, int phase, int channel, int value14);
    void channelPressure (std::int64_t tick, int phase, int channel, int value);
    void noteOn (std::int64_t tick, int phase, int channel, int key, int velocity, int noteRef);
    void noteOff (std::int64_t tick, int phase, int channel, int key, int velocity, int noteRef);
    /** CC101 msb, CC100 lsb, CC6 value, CC38 0 on a channel at a tick. */
    void rpn (std::int64_t tick, int phase, int channel, int msb, int lsb, int value);

private:
    void add (std::int64_t tick, int phase, int noteRef, std::initializer_list<int> bytes);
};

/** Sorts by tick and phase, keeping the order of adding within both (stable). */
void sortEvents (std::vector<ExportEvent>&);

/** For events already sorted: when a note-on finds its channel and key still held by another
    note, that note is ended with a note-off (velocity 0) just before the new note-on, and its
    own later note-off is dropped, so it can never cut the new note short. A note-off whose
    note is not sounding is dropped. */
std::vector<ExportEvent> endOverlappingNotes (const std::vector<ExportEvent>& sorted);

/** The bytes of a format-1 file with one track holding the (sorted) events, 480 ticks per
    quarter note, with running status and the end-of-track event. */
juce::MemoryBlock writeSingleTrackMidiFile (const std::vector<ExportEvent>& sorted);
} // namespace vt::files
