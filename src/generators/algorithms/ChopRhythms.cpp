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
    if (! file.readFrom (in, true))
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
    double secondsPerBeat = 0.5;

    double beatOf (const juce::MidiMessage& m) const
    {
        return ticksPerQuarter > 0.0 ? m.getTimeStamp() / ticksPerQuarter : m.getTimeStamp() / secondsPerBeat;
    }
};
} // namespace

ChopRhythm rhythmFromMidiFile (const juce::MidiFile& source)
{
    ChopRhythm r;
    juce::MidiFile file (source);
    BeatClock clock;
    const short format = file.getTimeFormat();
    if (format > 0)
        clock.ticksPerQuarter = format;
    else
    {
        file.convertTimestampTicksToSeconds();
        for (int t = 0; t < file.getNumTracks(); ++t)
            for (const auto* e : *file.getTrack (t))
                if (e->message.isTempoMetaEvent())
                {
                    clock.secondsPerBeat = e->message.getTempoSecondsPerQuarterNote();
                    break;
                }
        if (! (clock.secondsPerBeat > 0.0))
            clock.secondsPerBeat = 0.5;
    }

    std::map<int, double> open;
    double maxEnd = 0.0;
    for (int t = 0; t < file.getNumTracks() && r.gates.size() < vt::chop::maxGates; ++t)
        for (const auto* e : *file.getTrack (t))
        {
            const auto& m = e->message;
            const double beat = clock.beatOf (m);
            if (m.isNoteOn())
                open[m.getNoteNumber()] = beat;
            else if (m.isNoteOff())
            {
                const auto it = open.find (m.getNoteNumber());
                if (it == open.end())
                    continue;
                r.gates.push_back ({ it->second, beat });
                open.erase (it);
                maxEnd = std::max (maxEnd, beat);
                if (r.gates.size() >= vt::chop::maxGates)
                    break;
            }
        }
    std::stable_sort (r.gates.begin(), r.gates.end(), [] (const RhythmGate& a, const RhythmGate& b) { return a.s < b.s; });
    const double bars = std::ceil (maxEnd / 4.0) * 4.0;
    r.lengthBeats = bars >= 1.0 ? bars : 4.0;
    return r;
}

juce::File getRhythmsFolder() { return vt::platform::appDataFolder().getChildFile ("Rhythms"); }

namespace vt::chop
{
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
