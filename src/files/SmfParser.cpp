/*
 * Reads a Standard MIDI File from memory and keeps just its note and tempo events, each with its
 * absolute tick and track index. parse checks the header, then walks the chunks and hands each
 * track chunk to readTrack, which appends to the one shared File. Both read through ByteReader,
 * whose bounds checks turn a short file into an error text instead of a read past the end.
 */
#include "files/SmfParser.h"

namespace vt::smf
{
namespace
{
class ByteReader
{
public:
    ByteReader (const std::uint8_t* d, std::size_t n) noexcept : data (d), size (n) {}

    bool atEnd() const noexcept { return pos >= size; }
    std::size_t remaining() const noexcept { return size - pos; }

    bool byte (std::uint8_t& out) noexcept
    {
        if (pos >= size)
            return false;
        out = data[pos++];
        return true;
    }

    // The length is checked first, so a failed read moves nothing and leaves `out` as it was. At
    // most 4 bytes fit the result.
    bool bigEndian (int numBytes, std::uint32_t& out) noexcept
    {
        if (remaining() < static_cast<std::size_t> (numBytes))
            return false;
        out = 0;
        for (int i = 0; i < numBytes; ++i)
            out = (out << 8) | data[pos++];
        return true;
    }

    /** A variable-length quantity of at most four bytes (the format's own limit). */
    bool varLength (std::uint32_t& out) noexcept
    {
        out = 0;
        for (int i = 0; i < 4; ++i)
        {
            std::uint8_t b = 0;
            if (! byte (b))
                return false;
            // Seven bits per byte, highest first; a set top bit means more follow. 0x81 0x48 gives
            // 1 × 128 + 72 = 200.
            out = (out << 7) | (b & 0x7fu);
            if ((b & 0x80) == 0)
                return true;
        }
        // The fourth byte still asked for another.
        return false;
    }

    bool skip (std::size_t n) noexcept
    {
        if (remaining() < n)
            return false;
        pos += n;
        return true;
    }

    const std::uint8_t* here() const noexcept { return data + pos; }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;
};

int dataBytesOf (std::uint8_t status) noexcept
{
    switch (status & 0xf0)
    {
        case 0xc0:
        case 0xd0: return 1;
        default: return 2;
    }
}

// The reader is passed by value, so the caller's position does not move. Events found before an
// error stay in `out`; parse then discards the whole File.
bool readTrack (ByteReader track, std::uint16_t trackIndex, File& out, juce::String& error)
{
    std::int64_t tick = 0;
    std::uint8_t runningStatus = 0;
    while (! track.atEnd())
    {
        std::uint32_t delta = 0;
        std::uint8_t first = 0;
        if (! track.varLength (delta) || ! track.byte (first))
            return (error = "truncated event in track " + juce::String (trackIndex + 1), false);
        // Deltas add up in 64 bits: one can be 268,435,455, and nine of those already exceed a
        // signed 32-bit tick.
        tick += delta;

        if (first == 0xff)
        {
            std::uint8_t type = 0;
            std::uint32_t length = 0;
            // The length is checked against the remaining bytes here, which makes the direct reads
            // through here() and the unchecked skip below valid.
            if (! track.byte (type) || ! track.varLength (length) || track.remaining() < length)
                return (error = "truncated meta event", false);
            if (type == 0x51 && length >= 3)
            {
                const auto* p = track.here();
                // Microseconds per quarter note: 07 A1 20 is 500,000, or 120 beats per minute.
                // Zero is dropped, as it gives no usable tempo.
                const auto micros = (std::uint32_t (p[0]) << 16) | (std::uint32_t (p[1]) << 8) | p[2];
                if (micros > 0)
                    out.tempos.push_back ({ tick, micros, trackIndex });
            }
            track.skip (length);
            if (type == 0x2f)
                return true; // end of track: whatever follows inside the chunk is ignored
            continue;
        }
        if (first == 0xf0 || first == 0xf7)
        {
            std::uint32_t length = 0;
            if (! track.varLength (length) || ! track.skip (length))
                return (error = "truncated system-exclusive event", false);
            // A running status does not survive a system-exclusive event; the next channel event
            // must bring its own.
            runningStatus = 0;
            continue;
        }
        if (first >= 0xf1)
            return (error = "unexpected status byte in track " + juce::String (trackIndex + 1), false);

        std::uint8_t status = first;
        std::uint8_t d1 = 0;
        // A byte below 0x80 is already the first data byte, and the last status applies again:
        // after 90 3C 40, the event 3E 40 is another note-on, for key 3E.
        if (first < 0x80)
        {
            if (runningStatus == 0)
                return (error = "data byte without a status", false);
            status = runningStatus;
            d1 = first;
        }
        else if (! track.byte (d1))
        {
            return (error = "truncated channel event", false);
        }
        runningStatus = status;

        std::uint8_t d2 = 0;
        // Program change and channel pressure have one data byte; reading a second would take the
        // next event's delta and throw the rest of the track out of step.
        if (dataBytesOf (status) == 2 && ! track.byte (d2))
            return (error = "truncated channel event", false);

        // Other channel events are read only to get past them. A note-on with velocity 0 is stored
        // as it stands, not turned into a note-off.
        const auto kind = status & 0xf0;
        if (kind == 0x80 || kind == 0x90)
            out.notes.push_back ({ tick, status, static_cast<std::uint8_t> (d1 & 0x7f),
                                   static_cast<std::uint8_t> (d2 & 0x7f), trackIndex });
    }
    // Running out of bytes between two events is accepted as the end, even without an end-of-track
    // event.
    return true;
}
} // namespace

std::optional<File> parse (const void* data, std::size_t size, juce::String& error)
{
    ByteReader reader (static_cast<const std::uint8_t*> (data), size);
    std::uint32_t magic = 0, headerLength = 0, format = 0, numTracks = 0, division = 0;
    if (! reader.bigEndian (4, magic) || magic != 0x4d546864 /* MThd */)
        return (error = "not a MIDI file", std::nullopt);
    // Header bytes beyond the six known ones are skipped, so a longer header still parses.
    if (! reader.bigEndian (4, headerLength) || headerLength < 6 || ! reader.bigEndian (2, format)
        || ! reader.bigEndian (2, numTracks) || ! reader.bigEndian (2, division) || ! reader.skip (headerLength - 6))
        return (error = "truncated MIDI file header", std::nullopt);
    if (format > 2)
        return (error = "unknown MIDI file format " + juce::String (format), std::nullopt);

    File file;
    file.format = static_cast<int> (format);
    // The sign tells the two kinds apart: 0x01E0 is 480 ticks per quarter note, while 0xE728 is
    // negative and means 25 frames per second with 40 ticks each. Zero ticks are refused in both.
    file.timeDivision = static_cast<std::int16_t> (division);
    if (file.timeDivision == 0 || (file.timeDivision < 0 && (division & 0xff) == 0))
        return (error = "invalid time division", std::nullopt);

    for (std::uint32_t chunk = 0; chunk < numTracks; ++chunk)
    {
        std::uint32_t type = 0, length = 0;
        if (! reader.bigEndian (4, type) || ! reader.bigEndian (4, length) || reader.remaining() < length)
            return (error = "truncated track " + juce::String (chunk + 1), std::nullopt);
        if (type == 0x4d54726b /* MTrk */)
        {
            // The track gets a reader limited to its own chunk, so a damaged event cannot run into
            // the next track. The index counts track chunks only, from 0.
            if (! readTrack (ByteReader (reader.here(), length), static_cast<std::uint16_t> (file.numTracks), file, error))
                return std::nullopt;
            ++file.numTracks;
        }
        // Moves by the chunk's stated length, wherever readTrack stopped, and passes over chunks
        // of other types.
        reader.skip (length);
    }
    return file;
}
} // namespace vt::smf
