#include "files/MidiExportEvents.h"

#include <algorithm>

namespace vt::files
{
void ExportEventList::add (std::int64_t tick, int phase, int noteRef, std::initializer_list<int> bytes)
{
    ExportEvent e;
    e.tick = std::clamp<std::int64_t> (tick, 0, maxExportTick);
    e.phase = phase;
    e.noteRef = noteRef;
    for (const int b : bytes)
        e.bytes[e.size++] = static_cast<std::uint8_t> (b);
    events.push_back (e);
}

void ExportEventList::tempo120 (std::int64_t tick)
{
    add (tick, -1, -1, { 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20 });
}

void ExportEventList::controller (std::int64_t tick, int phase, int channel, int number, int value)
{
    add (tick, phase, -1, { 0xb0 | ((channel - 1) & 0x0f), number & 0x7f, value & 0x7f });
}

void ExportEventList::pitchBend (std::int64_t tick, int phase, int channel, int value14)
{
    add (tick, phase, -1, { 0xe0 | ((channel - 1) & 0x0f), value14 & 0x7f, (value14 >> 7) & 0x7f });
}

void ExportEventList::channelPressure (std::int64_t tick, int phase, int channel, int value)
{
    add (tick, phase, -1, { 0xd0 | ((channel - 1) & 0x0f), value & 0x7f });
}

void ExportEventList::noteOn (std::int64_t tick, int phase, int channel, int key, int velocity, int noteRef)
{
    add (tick, phase, noteRef, { 0x90 | ((channel - 1) & 0x0f), key & 0x7f, std::clamp (velocity, 1, 127) });
}

void ExportEventList::noteOff (std::int64_t tick, int phase, int channel, int key, int velocity, int noteRef)
{
    add (tick, phase, noteRef, { 0x80 | ((channel - 1) & 0x0f), key & 0x7f, velocity & 0x7f });
}

void ExportEventList::rpn (std::int64_t tick, int phase, int channel, int msb, int lsb, int value)
{
    controller (tick, phase, channel, 101, msb);
    controller (tick, phase, channel, 100, lsb);
    controller (tick, phase, channel, 6, value);
    controller (tick, phase, channel, 38, 0);
}

void sortEvents (std::vector<ExportEvent>& events)
{
    std::stable_sort (events.begin(), events.end(), [] (const ExportEvent& a, const ExportEvent& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.phase < b.phase;
    });
}

std::vector<ExportEvent> endOverlappingNotes (const std::vector<ExportEvent>& sorted)
{
    std::vector<ExportEvent> out;
    out.reserve (sorted.size() + sorted.size() / 8);
    std::vector<std::int32_t> sounding (16 * 128, -1);
    std::vector<bool> cut;

    const auto markCut = [&cut] (std::int32_t ref) {
        if (ref < 0)
            return;
        if (static_cast<std::size_t> (ref) >= cut.size())
            cut.resize (static_cast<std::size_t> (ref) + 1, false);
        cut[static_cast<std::size_t> (ref)] = true;
    };
    const auto isCut = [&cut] (std::int32_t ref) {
        return ref >= 0 && static_cast<std::size_t> (ref) < cut.size() && cut[static_cast<std::size_t> (ref)];
    };

    for (const auto& e : sorted)
    {
        if (! e.isNoteOn() && ! e.isNoteOff())
        {
            out.push_back (e);
            continue;
        }
        auto& holder = sounding[static_cast<std::size_t> ((e.bytes[0] & 0x0f) * 128 + e.bytes[1])];
        if (e.isNoteOn())
        {
            if (holder != -1)
            {
                ExportEvent off = e;
                off.bytes[0] = static_cast<std::uint8_t> (0x80 | (e.bytes[0] & 0x0f));
                off.bytes[2] = 0;
                off.noteRef = holder;
                out.push_back (off);
                markCut (holder);
            }
            holder = e.noteRef;
            out.push_back (e);
            continue;
        }
        if (isCut (e.noteRef) || holder == -1 || holder != e.noteRef)
            continue; // its note was ended earlier, or never sounded
        holder = -1;
        out.push_back (e);
    }
    return out;
}

namespace
{
void writeVarLength (juce::MemoryOutputStream& out, std::uint32_t value)
{
    std::uint8_t buffer[4];
    int n = 0;
    buffer[n++] = static_cast<std::uint8_t> (value & 0x7f);
    while ((value >>= 7) != 0)
        buffer[n++] = static_cast<std::uint8_t> ((value & 0x7f) | 0x80);
    while (n > 0)
        out.writeByte (static_cast<char> (buffer[--n]));
}
} // namespace

juce::MemoryBlock writeSingleTrackMidiFile (const std::vector<ExportEvent>& sorted)
{
    juce::MemoryOutputStream track;
    track.preallocate (sorted.size() * 4 + 16);
    std::int64_t lastTick = 0;
    int lastStatus = -1;
    for (const auto& e : sorted)
    {
        writeVarLength (track, static_cast<std::uint32_t> (std::max<std::int64_t> (0, e.tick - lastTick)));
        lastTick = std::max (lastTick, e.tick);
        const int status = e.bytes[0];
        int first = 0;
        if (status < 0xf0 && status == lastStatus)
            first = 1; // running status
        lastStatus = status < 0xf0 ? status : -1;
        track.write (e.bytes.data() + first, static_cast<std::size_t> (e.size - first));
    }
    const std::uint8_t endOfTrack[] = { 0x00, 0xff, 0x2f, 0x00 };
    track.write (endOfTrack, sizeof (endOfTrack));

    juce::MemoryOutputStream file;
    file.write ("MThd", 4);
    file.writeIntBigEndian (6);
    file.writeShortBigEndian (1);
    file.writeShortBigEndian (1);
    file.writeShortBigEndian (exportTicksPerQuarter);
    file.write ("MTrk", 4);
    file.writeIntBigEndian (static_cast<int> (track.getDataSize()));
    file.write (track.getData(), track.getDataSize());
    return file.getMemoryBlock();
}
} // namespace vt::files
