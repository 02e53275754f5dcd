/*
 * Builds a Standard MIDI File in memory, event by event. Each track body is filled in its own
 * stream first, because the chunk header written before it needs the finished length; the file
 * then receives header, body and end-of-track event. The note tracks draw from one generator with
 * a fixed seed, so each run measures the same bytes.
 */
#pragma once
// A large played MIDI file for the import and drop benchmarks.
#include <juce_core/juce_core.h>

#include <cstdint>

namespace vt::bench
{
// Splits v into 7-bit groups, lowest first, then writes them in reverse with the top bit set on
// all but the last byte: 1920 becomes 0x8f 0x00. Four bytes carry 28 bits, so v must stay below
// 2^28.
inline void writeVar (juce::MemoryOutputStream& out, std::uint32_t v)
{
    std::uint8_t buf[4];
    int n = 0;
    buf[n++] = v & 0x7f;
    while ((v >>= 7) != 0)
        buf[n++] = static_cast<std::uint8_t> ((v & 0x7f) | 0x80);
    while (n > 0)
        out.writeByte (static_cast<char> (buf[--n]));
}

/** A type-1 file of about 1 MB: a tempo track and four tracks of 2,500 notes each, with
    pitch bends and controllers between the notes as a played MPE take would have. */
inline juce::MemoryBlock makeLargeMidiFile()
{
    juce::MemoryOutputStream file;
    file.write ("MThd", 4);
    file.writeIntBigEndian (6);
    file.writeShortBigEndian (1);
    file.writeShortBigEndian (5);
    file.writeShortBigEndian (480);

    const auto writeTrack = [&file] (const juce::MemoryOutputStream& body) {
        file.write ("MTrk", 4);
        // The length also covers the four bytes of the end-of-track event appended below.
        file.writeIntBigEndian (static_cast<int> (body.getDataSize() + 4));
        file.write (body.getData(), body.getDataSize());
        const std::uint8_t end[] = { 0x00, 0xff, 0x2f, 0x00 };
        file.write (end, 4);
    };
    juce::MemoryOutputStream tempo;
    for (int i = 0; i < 64; ++i)
    {
        writeVar (tempo, i == 0 ? 0 : 4 * 480);
        const int us = 400000 + i * 1000;
        const std::uint8_t t[] = { 0xff, 0x51, 0x03, std::uint8_t (us >> 16), std::uint8_t (us >> 8), std::uint8_t (us) };
        tempo.write (t, sizeof (t));
    }
    writeTrack (tempo);

    juce::Random random (7);
    for (int track = 0; track < 4; ++track)
    {
        juce::MemoryOutputStream body;
        for (int n = 0; n < 2500; ++n)
        {
            const int channel = 1 + (n % 15);
            const int key = 36 + random.nextInt (48);
            // Velocity starts at 1, because a note-on with velocity 0 counts as a note-off.
            const std::uint8_t on[] = { std::uint8_t (0x90 | channel), std::uint8_t (key), std::uint8_t (1 + random.nextInt (127)) };
            writeVar (body, 120);
            body.write (on, 3);
            for (int s = 0; s < 16; ++s)
            {
                const int bend = random.nextInt (16384);
                const std::uint8_t pb[] = { std::uint8_t (0xe0 | channel), std::uint8_t (bend & 0x7f), std::uint8_t (bend >> 7) };
                writeVar (body, 10);
                body.write (pb, 3);
                const std::uint8_t cc[] = { std::uint8_t (0xb0 | channel), 74, std::uint8_t (random.nextInt (128)) };
                writeVar (body, 0);
                body.write (cc, 3);
            }
            const std::uint8_t off[] = { std::uint8_t (0x80 | channel), std::uint8_t (key), 64 };
            // After sixteen steps of 10 ticks these 20 end the note at 180 ticks; with the 120
            // before it, a note starts every 300.
            writeVar (body, 20);
            body.write (off, 3);
        }
        writeTrack (body);
    }
    return file.getMemoryBlock();
}
} // namespace vt::bench
