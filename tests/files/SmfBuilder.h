/*
 * Builds a MIDI file in memory for tests. Calls chain: a track is opened first, events are then
 * appended to it at absolute ticks, and the finished chunks are assembled or written to disk at
 * the end. The last tick is shared by the event methods and starts again at zero with each new
 * track. Event bytes are stored exactly as given, with no check that they form valid MIDI.
 */
#pragma once
#include <juce_core/juce_core.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace vt::test
{
/** Writes Standard MIDI File bytes by hand, event by event, so tests control every byte
    (running status, odd orders, damaged lengths). */
class SmfBuilder
{
public:
    explicit SmfBuilder (int format = 1, int division = 480) : format (format), division (division) {}

    SmfBuilder& track()
    {
        tracks.emplace_back();
        lastTick = 0;
        return *this;
    }

    /** An event at an absolute tick of the current track (ticks must not go back). */
    SmfBuilder& at (std::int64_t tick, std::initializer_list<int> bytes)
    {
        // The file stores the gap since the previous event, so ticks 480 then 720 write deltas 480
        // and 240. A tick that goes back would turn into a huge unsigned gap.
        writeVar (static_cast<std::uint32_t> (tick - lastTick));
        lastTick = tick;
        for (int b : bytes)
            tracks.back().push_back (static_cast<std::uint8_t> (b));
        return *this;
    }

    SmfBuilder& noteOn (std::int64_t tick, int channel, int key, int velocity = 100)
    {
        return at (tick, { 0x90 | (channel - 1), key, velocity });
    }
    SmfBuilder& noteOff (std::int64_t tick, int channel, int key) { return at (tick, { 0x80 | (channel - 1), key, 0 }); }
    SmfBuilder& tempo (std::int64_t tick, int bpm)
    {
        // Microseconds per beat, sent as three bytes, high byte first: 120 bpm gives 500000,
        // written 07 A1 20. The value must fit 24 bits, so bpm has to be at least 4.
        const int us = 60000000 / bpm;
        return at (tick, { 0xff, 0x51, 0x03, (us >> 16) & 0xff, (us >> 8) & 0xff, us & 0xff });
    }

    juce::MemoryBlock bytes (bool endOfTrack = true) const
    {
        juce::MemoryOutputStream out;
        out.write ("MThd", 4);
        out.writeIntBigEndian (6);
        out.writeShortBigEndian (static_cast<short> (format));
        out.writeShortBigEndian (static_cast<short> (tracks.size()));
        out.writeShortBigEndian (static_cast<short> (division));
        // Each track is copied, so the end marker never enters the builder and this can be called
        // again with the other setting.
        for (auto t : tracks)
        {
            if (endOfTrack)
                t.insert (t.end(), { 0x00, 0xff, 0x2f, 0x00 });
            out.write ("MTrk", 4);
            out.writeIntBigEndian (static_cast<int> (t.size()));
            out.write (t.data(), t.size());
        }
        return out.getMemoryBlock();
    }

    juce::File writeTo (const juce::File& f) const
    {
        const auto b = bytes();
        f.replaceWithData (b.getData(), b.getSize());
        return f;
    }

private:
    // Seven bits per byte, low group first into the buffer and then emitted in reverse; all but
    // the last byte written carry the 0x80 flag. 480 gives 0x60, then 3 | 0x80, and is written 83
    // 60. Four bytes hold values up to 0x0fffffff.
    void writeVar (std::uint32_t v)
    {
        std::uint8_t buf[4];
        int n = 0;
        buf[n++] = v & 0x7f;
        while ((v >>= 7) != 0)
            buf[n++] = static_cast<std::uint8_t> ((v & 0x7f) | 0x80);
        while (n > 0)
            tracks.back().push_back (buf[--n]);
    }

    int format, division;
    std::vector<std::vector<std::uint8_t>> tracks;
    std::int64_t lastTick = 0;
};
} // namespace vt::test
