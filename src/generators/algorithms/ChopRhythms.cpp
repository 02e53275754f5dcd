#include "generators/algorithms/ChopRhythms.h"

#include "generators/files/UserTextFiles.h"
#include "platform/SpecialFolders.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace
{
// Pattern "TindralRhythm": nine notes on key 36 at 480 ticks per quarter, format 1.
constexpr unsigned char embeddedRhythm[] = {
    0x4d, 0x54, 0x68, 0x64, 0x00, 0x00, 0x00, 0x06, 0x00, 0x01, 0x00, 0x01, 0x01, 0xe0, 0x4d, 0x54, 0x72,
    0x6b, 0x00, 0x00, 0x00, 0x4f, 0x00, 0x90, 0x24, 0x64, 0x78, 0x80, 0x24, 0x00, 0x81, 0x34, 0x90, 0x24,
    0x64, 0x78, 0x80, 0x24, 0x00, 0x3c, 0x90, 0x24, 0x64, 0x78, 0x80, 0x24, 0x00, 0x81, 0x34, 0x90, 0x24,
    0x64, 0x78, 0x80, 0x24, 0x00, 0x3c, 0x90, 0x24, 0x64, 0x78, 0x80, 0x24, 0x00, 0x81, 0x34, 0x90, 0x24,
    0x64, 0x78, 0x80, 0x24, 0x00, 0x3c, 0x90, 0x24, 0x64, 0x78, 0x80, 0x24, 0x00, 0x1e, 0x90, 0x24, 0x64,
    0x5a, 0x80, 0x24, 0x00, 0x3c, 0x90, 0x24, 0x64, 0x78, 0x80, 0x24, 0x00, 0x00, 0xff, 0x2f, 0x00
};

ChopRhythm steps (double length, std::initializer_list<std::pair<double, double>> gates)
{
    ChopRhythm r;
    r.lengthBeats = length;
    for (const auto& [s, e] : gates)
        r.gates.push_back ({ s, e });
    return r;
}

ChopRhythm every (double length, int count, double step, double on, double offset = 0.0)
{
    ChopRhythm r;
    r.lengthBeats = length;
    for (int j = 0; j < count; ++j)
        r.gates.push_back ({ j * step + offset, j * step + offset + on });
    return r;
}

std::optional<ChopRhythm> readMidi (juce::InputStream& in)
{
    juce::MidiFile file;
    // Without the framework's note-off matching, which searches forward from every note-on:
    // a file of note-ons on one key without note-offs would take minutes. The rhythm reader
    // pairs the notes itself, in one pass.
    if (! file.readFrom (in, false))
        return std::nullopt;
    auto r = rhythmFromMidiFile (file);
    if (r.gates.empty())
        return std::nullopt;
    return r;
}

/** Time of an event in beats: ticks over the ticks per quarter note, or, for
    a file timed in SMPTE frames, seconds at the file's tempo. */
struct BeatClock
{
    double ticksPerQuarter = 0.0;
    double ticksPerSecond = 0.0;
    double secondsPerBeat = 0.5;

    double beatOf (const juce::MidiMessage& m) const
    {
        return ticksPerQuarter > 0.0 ? m.getTimeStamp() / ticksPerQuarter : m.getTimeStamp() / ticksPerSecond / secondsPerBeat;
    }
};

/** The clock of a file; nothing for a time division that gives no time scale (0 ticks per
    quarter note, or SMPTE frames of 0 ticks). */
std::optional<BeatClock> clockOf (const juce::MidiFile& file)
{
    BeatClock clock;
    const int format = file.getTimeFormat();
    if (format > 0)
    {
        clock.ticksPerQuarter = format;
        return clock;
    }
    // SMPTE: the high byte is minus the frames per second (29 for 29.97 drop-frame).
    const int framesPerSecond = -(format >> 8);
    const int ticksPerFrame = format & 0xff;
    if (format == 0 || framesPerSecond <= 0 || ticksPerFrame == 0)
        return std::nullopt;
    clock.ticksPerSecond = static_cast<double> (framesPerSecond) * ticksPerFrame;
    // The first tempo of the last track that has one sets the beat.
    for (int t = 0; t < file.getNumTracks(); ++t)
        for (const auto* e : *file.getTrack (t))
            if (e->message.isTempoMetaEvent())
            {
                clock.secondsPerBeat = e->message.getTempoSecondsPerQuarterNote();
                break;
            }
    if (! (clock.secondsPerBeat > 0.0))
        clock.secondsPerBeat = 0.5;
    return clock;
}

/** A note's channel and key byte, 0..numNoteSlots - 1: a damaged file may carry a key above
    127, which pairs as it is. */
constexpr std::size_t numNoteSlots = 16 * 256;
std::size_t slotOf (const juce::MidiMessage& m)
{
    return static_cast<std::size_t> ((m.getChannel() - 1) * 256 + (m.getNoteNumber() & 0xff));
}

/** The note events of one track in the order the rhythm takes them: by time, note-offs
    before note-ons of the same time, otherwise as stored. A note-on that follows another
    on the same channel and key with no note-off between is closed at its own time first
    (as an unmatched note-on would be when note-offs are matched on reading). */
template <typename Visit>
void forEachPairedNoteEvent (const juce::MidiMessageSequence& track, Visit&& visit)
{
    std::vector<const juce::MidiMessage*> offs, ons;
    std::vector<bool> sounding (numNoteSlots, false);
    const auto flush = [&]
    {
        for (const auto* m : offs)
        {
            sounding[slotOf (*m)] = false;
            visit (*m, false);
        }
        for (const auto* m : ons)
        {
            const auto slot = slotOf (*m);
            if (sounding[slot])
                visit (*m, false);
            sounding[slot] = true;
            visit (*m, true);
        }
        offs.clear();
        ons.clear();
    };
    double groupTime = 0.0;
    for (const auto* e : track)
    {
        const auto& m = e->message;
        const bool on = m.isNoteOn(), off = m.isNoteOff();
        if (! on && ! off)
            continue;
        if (m.getTimeStamp() != groupTime)
        {
            flush();
            groupTime = m.getTimeStamp();
        }
        (on ? ons : offs).push_back (&m);
    }
    flush();
}
} // namespace

ChopRhythm rhythmFromMidiFile (const juce::MidiFile& file)
{
    ChopRhythm r;
    const auto clock = clockOf (file);
    if (! clock)
        return r;

    double maxEnd = 0.0;
    for (int t = 0; t < file.getNumTracks() && r.gates.size() < vt::chop::maxGates; ++t)
    {
        // A note is open in its own track, on its own channel and key: a note-off elsewhere
        // never ends it.
        std::map<std::size_t, double> open;
        forEachPairedNoteEvent (*file.getTrack (t), [&] (const juce::MidiMessage& m, bool noteOn)
        {
            if (r.gates.size() >= vt::chop::maxGates)
                return;
            const double beat = clock->beatOf (m);
            const auto slot = slotOf (m);
            if (noteOn)
            {
                open[slot] = beat;
                return;
            }
            const auto it = open.find (slot);
            if (it == open.end())
                return;
            r.gates.push_back ({ it->second, beat });
            open.erase (it);
            maxEnd = std::max (maxEnd, beat);
        });
    }
    std::stable_sort (r.gates.begin(), r.gates.end(), [] (const RhythmGate& a, const RhythmGate& b) { return a.s < b.s; });
    const double bars = std::ceil (maxEnd / 4.0) * 4.0;
    r.lengthBeats = bars >= 1.0 ? bars : 4.0;
    return r;
}

juce::File getRhythmsFolder() { return vt::platform::appDataFolder().getChildFile ("Rhythms"); }

namespace vt::chop
{
std::optional<ChopRhythm> readRhythm (juce::InputStream& in) { return readMidi (in); }

std::vector<NamedRhythm> builtInRhythms()
{
    std::vector<NamedRhythm> list;
    list.push_back ({ "8ths", every (4, 8, 0.5, 0.4) });
    list.push_back ({ "16ths", every (4, 16, 0.25, 0.2) });
    list.push_back ({ "Quarter", every (4, 4, 1.0, 0.85) });
    {
        ChopRhythm dotted;
        double pos = 0.0;
        for (int i = 0; pos < 4.0; ++i)
        {
            const double step = i % 2 == 0 ? 0.75 : 0.25;
            dotted.gates.push_back ({ pos, std::min (4.0, pos + 0.85 * step) });
            pos += step;
        }
        list.push_back ({ "Dotted 8th", dotted });
    }
    {
        ChopRhythm swing;
        for (int j = 0; j < 4; ++j)
        {
            swing.gates.push_back ({ j + 0.0, j + 0.58 });
            swing.gates.push_back ({ j + 0.667, j + 0.9 });
        }
        list.push_back ({ "Swing", swing });
    }
    list.push_back ({ "Off-Beat", every (4, 4, 1.0, 0.4, 0.5) });
    list.push_back ({ "Tresillo", steps (4, { { 0, 0.7 }, { 0.75, 1.45 }, { 1.5, 2.0 }, { 2.0, 2.7 }, { 2.75, 3.45 }, { 3.5, 4.0 } }) });
    list.push_back ({ "Clave", steps (4, { { 0, 0.2 }, { 0.75, 0.95 }, { 1.5, 1.7 }, { 2.0, 2.2 }, { 3.0, 3.2 } }) });
    list.push_back ({ "Trap", steps (4, { { 0, 0.18 }, { 0.5, 0.56 }, { 0.625, 0.685 }, { 1, 1.18 }, { 1.5, 1.68 },
                                          { 1.75, 1.93 }, { 2, 2.18 }, { 2.5, 2.56 }, { 2.625, 2.685 }, { 2.75, 2.93 },
                                          { 3, 3.18 }, { 3.5, 3.68 }, { 3.75, 3.93 } }) });
    list.push_back ({ "Waltz", steps (3, { { 0, 0.85 }, { 1, 1.6 }, { 2, 2.6 } }) });
    list.push_back ({ "Stutter", every (1, 8, 0.125, 0.1) });
    list.push_back ({ "Euclidean", steps (4, { { 0, 0.425 }, { 0.5, 0.925 }, { 1.5, 1.925 }, { 2, 2.425 }, { 3, 3.425 } }) });
    juce::MemoryInputStream in (embeddedRhythm, sizeof (embeddedRhythm), false);
    if (auto r = readMidi (in))
        list.push_back ({ "TindralRhythm", std::move (*r) });
    return list;
}

std::vector<NamedRhythm> loadUserRhythms (const juce::File& folder)
{
    std::vector<NamedRhythm> list;
    if (! folder.isDirectory())
        return list;
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.mid;*.midi");
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b) { return a.getFullPathName().compare (b.getFullPathName()) < 0; });
    for (const auto& f : files)
    {
        if (f.getSize() > userfiles::maxFileBytes)
            continue;
        juce::FileInputStream in (f);
        if (! in.openedOk())
            continue;
        if (auto r = readMidi (in))
            list.push_back ({ f.getFileNameWithoutExtension(), std::move (*r) });
    }
    return list;
}
} // namespace vt::chop
