/*
 * Collects MIDI messages as timed events and turns them into the bytes of a one-track MIDI file.
 * The ExportEventList methods encode messages through add(); sortEvents() then orders them,
 * endOverlappingNotes() resolves clashes on the same channel and key, and
 * writeSingleTrackMidiFile() serialises the result. The last two rely on sorted input, and the
 * overlap pass keeps that order.
 */
#include "files/MidiExportEvents.h"

#include <algorithm>

namespace vt::files
{
void ExportEventList::add (std::int64_t tick, int phase, int noteRef, std::initializer_list<int> bytes)
{
    ExportEvent e;
    e.tick = static_cast<std::uint32_t> (std::clamp<std::int64_t> (tick, 0, maxExportTick));
    e.phase = static_cast<std::int8_t> (phase);
    e.noteRef = noteRef;
    for (const int b : bytes)
        e.bytes[e.size++] = static_cast<std::uint8_t> (b);
    events.push_back (e);
}

void ExportEventList::tempo120 (std::int64_t tick)
{
    // The three data bytes are 0x07a120 = 500000 microseconds per quarter note, which is 120 bpm.
    // Phase -1 sorts it ahead of events with phase 0 or above at the same tick.
    add (tick, -1, -1, { 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20 });
}

void ExportEventList::controller (std::int64_t tick, int phase, int channel, int number, int value)
{
    // Channels are counted from 1 here and from 0 in the status byte: channel 1 gives 0xb0,
    // channel 16 gives 0xbf.
    add (tick, phase, -1, { 0xb0 | ((channel - 1) & 0x0f), number & 0x7f, value & 0x7f });
}

void ExportEventList::pitchBend (std::int64_t tick, int phase, int channel, int value14)
{
    // The low seven bits go first: the centre value 8192 becomes 0x00, 0x40. Values above 16383
    // wrap rather than clamp, so callers must keep to 14 bits.
    add (tick, phase, -1, { 0xe0 | ((channel - 1) & 0x0f), value14 & 0x7f, (value14 >> 7) & 0x7f });
}

void ExportEventList::channelPressure (std::int64_t tick, int phase, int channel, int value)
{
    add (tick, phase, -1, { 0xd0 | ((channel - 1) & 0x0f), value & 0x7f });
}

void ExportEventList::noteOn (std::int64_t tick, int phase, int channel, int key, int velocity, int noteRef)
{
    // Velocity is at least 1 because a note-on with velocity 0 means note-off in MIDI.
    add (tick, phase, noteRef, { 0x90 | ((channel - 1) & 0x0f), key & 0x7f, std::clamp (velocity, 1, 127) });
}

void ExportEventList::noteOff (std::int64_t tick, int phase, int channel, int key, int velocity, int noteRef)
{
    add (tick, phase, noteRef, { 0x80 | ((channel - 1) & 0x0f), key & 0x7f, velocity & 0x7f });
}

void ExportEventList::rpn (std::int64_t tick, int phase, int channel, int msb, int lsb, int value)
{
    // The parameter must be selected (101, 100) before its data entry (6, 38). All four share a
    // tick and phase, so only the stable sort keeps them in this order.
    controller (tick, phase, channel, 101, msb);
    controller (tick, phase, channel, 100, lsb);
    controller (tick, phase, channel, 6, value);
    controller (tick, phase, channel, 38, 0);
}

void sortEvents (std::vector<ExportEvent>& events)
{
    // Long runs are already in order (each note's own data), which a merge sort exploits.
    std::stable_sort (events.begin(), events.end(), [] (const ExportEvent& a, const ExportEvent& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.phase < b.phase;
    });
}

// Lets one note at a time hold a channel and key. If note 3 lasts from tick 0 to 480 and note 4
// starts on the same key at 240, an off for note 3 is inserted at 240 just before note 4's on, and
// note 3's own off at 480 is dropped, as it would silence note 4. A cut reference stays cut for
// the whole pass, so each noteRef may have only one note-on.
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
        // One slot per channel and key, -1 when free: channel 2, key 60 is 1 * 128 + 60 = 188.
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
// Seven bits per byte, highest group first, with the top bit set on all but the last byte: 480 = 3
// * 128 + 96 becomes 0x83, 0x60. The buffer holds four groups, so value must fit in 28 bits.
void writeVarLength (std::vector<std::uint8_t>& out, std::uint32_t value)
{
    std::uint8_t buffer[4];
    int n = 0;
    buffer[n++] = static_cast<std::uint8_t> (value & 0x7f);
    while ((value >>= 7) != 0)
        buffer[n++] = static_cast<std::uint8_t> ((value & 0x7f) | 0x80);
    while (n > 0)
        out.push_back (buffer[--n]);
}

void writeBigEndian (std::vector<std::uint8_t>& out, std::uint32_t value, int numBytes)
{
    for (int i = numBytes - 1; i >= 0; --i)
        out.push_back (static_cast<std::uint8_t> (value >> (8 * i)));
}
} // namespace

juce::MemoryBlock writeSingleTrackMidiFile (const std::vector<ExportEvent>& sorted)
{
    std::vector<std::uint8_t> file;
    file.reserve (sorted.size() * 4 + 32);
    for (const char c : { 'M', 'T', 'h', 'd' })
        file.push_back (static_cast<std::uint8_t> (c));
    writeBigEndian (file, 6, 4);
    writeBigEndian (file, 1, 2); // format 1
    writeBigEndian (file, 1, 2); // one track
    writeBigEndian (file, exportTicksPerQuarter, 2);
    for (const char c : { 'M', 'T', 'r', 'k' })
        file.push_back (static_cast<std::uint8_t> (c));
    // An index rather than a pointer, since the vector may reallocate before the length is filled
    // in.
    const auto lengthAt = file.size();
    writeBigEndian (file, 0, 4);

    std::int64_t lastTick = 0;
    int lastStatus = -1;
    for (const auto& e : sorted)
    {
        const std::int64_t tick = e.tick;
        writeVarLength (file, static_cast<std::uint32_t> (std::max<std::int64_t> (0, tick - lastTick)));
        lastTick = std::max (lastTick, tick);
        const int status = e.bytes[0];
        // A repeated channel status is left out. Meta events reset lastStatus, so the channel
        // message after one writes its status again.
        const int first = status < 0xf0 && status == lastStatus ? 1 : 0; // running status
        lastStatus = status < 0xf0 ? status : -1;
        file.insert (file.end(), e.bytes.begin() + first, e.bytes.begin() + e.size);
    }
    for (const std::uint8_t b : { 0x00, 0xff, 0x2f, 0x00 })
        file.push_back (b);

    // Counts the end-of-track event but not the length field itself: an empty list gives 4.
    const auto trackLength = static_cast<std::uint32_t> (file.size() - lengthAt - 4);
    for (int i = 0; i < 4; ++i)
        file[lengthAt + static_cast<std::size_t> (i)] = static_cast<std::uint8_t> (trackLength >> (8 * (3 - i)));
    return juce::MemoryBlock (file.data(), file.size());
}
} // namespace vt::files
