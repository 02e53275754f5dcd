/*
 * Turns the bytes of an exported MIDI file back into time-stamped messages, so that tests can
 * compare events and their order. readExport first lets the framework's reader check the format,
 * the 480 ticks per quarter and the track count, then walks the same bytes itself. The helpers
 * after it work on the list it returns and keep its order.
 */
#pragma once
#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace vt::test
{
/** The events of an exported file's only track in file order (time stamps in ticks). The
    framework's reader must accept the file too, but it reorders events of one tick, so the
    order is read here byte by byte. */
inline std::vector<juce::MidiMessage> readExport (const juce::MemoryBlock& bytes)
{
    {
        juce::MemoryInputStream in (bytes, false);
        juce::MidiFile file;
        int type = -1;
        EXPECT_TRUE (file.readFrom (in, false, &type));
        EXPECT_EQ (type, 1);
        EXPECT_EQ (file.getTimeFormat(), 480);
        EXPECT_EQ (file.getNumTracks(), 1);
    }
    std::vector<juce::MidiMessage> out;
    const auto* d = static_cast<const std::uint8_t*> (bytes.getData());
    const auto size = bytes.getSize();
    // The first event sits at byte 22: 14 bytes of file header, then the track's tag and length at
    // 4 bytes each.
    if (size < 22 || std::memcmp (d, "MThd", 4) != 0 || std::memcmp (d + 14, "MTrk", 4) != 0)
    {
        ADD_FAILURE() << "not a one-track file";
        return out;
    }
    std::size_t pos = 22;
    double tick = 0;
    int running = 0;
    // Reads a variable-length number: seven bits a byte, highest first, and a set top bit means
    // another byte follows. The bytes 83 60 give (3 << 7) | 0x60 = 480, one beat.
    const auto var = [&] {
        std::uint32_t v = 0;
        while (pos < size)
        {
            const auto b = d[pos++];
            v = (v << 7) | (b & 0x7fu);
            if ((b & 0x80) == 0)
                break;
        }
        return v;
    };
    while (pos < size)
    {
        tick += var();
        int status = d[pos];
        if (status == 0xff)
        {
            const int type = d[pos + 1];
            pos += 2;
            const auto length = var();
            std::vector<std::uint8_t> raw { 0xff, (std::uint8_t) type, (std::uint8_t) length };
            raw.insert (raw.end(), d + pos, d + pos + length);
            out.push_back (juce::MidiMessage (raw.data(), (int) raw.size(), tick));
            pos += length;
            if (type == 0x2f)
                break;
            continue;
        }
        // A byte below 0x80 is already data: the event reuses the last channel status, and pos
        // stays put so that the byte is read as data below.
        if (status < 0x80)
            status = running;
        else
            ++pos;
        running = status;
        // Program change (0xc0) and channel pressure (0xd0) carry one data byte, other channel
        // messages two. A wrong count here would shift the reading of what follows.
        const int n = (status & 0xf0) == 0xc0 || (status & 0xf0) == 0xd0 ? 1 : 2;
        std::uint8_t msg[3] = { (std::uint8_t) status, d[pos], n == 2 ? d[pos + 1] : (std::uint8_t) 0 };
        pos += (std::size_t) n;
        out.push_back (juce::MidiMessage (msg, n + 1, tick));
    }
    return out;
}

inline bool isTempo120 (const juce::MidiMessage& m)
{
    // 120 BPM is 500,000 microseconds a quarter, exactly 0.5 seconds, so comparing with == holds.
    return m.isTempoMetaEvent() && m.getTimeStamp() == 0 && m.getTempoSecondsPerQuarterNote() == 0.5;
}

/** Events of one kind on one channel, in order. */
template <typename Pred>
std::vector<juce::MidiMessage> filtered (const std::vector<juce::MidiMessage>& events, Pred&& keep)
{
    std::vector<juce::MidiMessage> out;
    for (const auto& m : events)
        if (keep (m))
            out.push_back (m);
    return out;
}

inline std::vector<juce::MidiMessage> noteEvents (const std::vector<juce::MidiMessage>& events)
{
    return filtered (events, [] (const juce::MidiMessage& m) { return m.isNoteOnOrOff(); });
}
} // namespace vt::test
