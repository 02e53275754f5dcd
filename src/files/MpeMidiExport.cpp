/*
 * Builds the sorted event list of an MPE export, giving each sounding note a channel of its own so
 * that its bend and expression move alone. buildMpeMidiEvents drops unusable notes, writes the
 * configuration, then walks the note starts and ends in time order while ChannelRoundRobin hands
 * out channels. That walk records in a Placement where each note sounds and when it ends, and a
 * second pass adds the curves within those bounds. Events are appended out of tick order, so the
 * final stable sort relies on their phases and order of adding.
 */
#include "files/MpeMidiExport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace vt::files
{
namespace
{
// In beats; at 480 ticks per quarter note one step is 12 ticks.
constexpr double continuousStep = 0.025;
constexpr std::int64_t maxSteps = 1 << 22;

// Phases of the events that share one tick.
constexpr int phaseSetup = 0, phaseNoteOff = 1, phaseNoteOn = 2, phaseContinuous = 3;

struct NoteValues
{
    int bend, slide, pressure, pan;
    bool operator== (const NoteValues&) const = default;
};

// Truncates, so 0.5 gives 63 and only 1.0 and above reach 127; NaN and infinity give 0.
int unit127 (double v) noexcept
{
    const double x = std::trunc (127.0 * v);
    return static_cast<int> (std::clamp (std::isfinite (x) ? x : 0.0, 0.0, 127.0));
}

// Bend is 14 bits wide with 8192 as its centre. With a range of 48, an offset of 12 gives 8192 +
// 2048 = 10240, while 48 would give 16384 and is clamped to 16383. A result that is not finite
// counts as no bend.
NoteValues valuesAt (const NoteData& n, double beat, int range) noexcept
{
    const double b = 8192.0 + std::trunc (n.pitchOffsetAt (beat) / range * 8192.0);
    return { static_cast<int> (std::clamp (std::isfinite (b) ? b : 8192.0, 0.0, 16383.0)), unit127 (n.slideAt (beat)),
             unit127 (n.pressureAt (beat)), unit127 (n.panAt (beat)) };
}

// A null `last` writes every enabled value, otherwise only those that differ. The comparison uses
// the truncated MIDI values, so a movement too small to show in them adds no event.
void addValues (ExportEventList& list, std::int64_t tick, int phase, int channel, const NoteValues& v,
                const NoteValues* last, const MpeExportOptions& o)
{
    if (last == nullptr || v.bend != last->bend)
        list.pitchBend (tick, phase, channel, v.bend);
    if (o.includeSlide && (last == nullptr || v.slide != last->slide))
        list.controller (tick, phase, channel, 74, v.slide);
    if (o.includePressure && (last == nullptr || v.pressure != last->pressure))
        list.channelPressure (tick, phase, channel, v.pressure);
    if (o.includePan && (last == nullptr || v.pan != last->pan))
        list.controller (tick, phase, channel, 10, v.pan);
}

// All of this shares tick 0 and one phase, so the order of the calls is the order in the file. The
// zone comes before the bend ranges because receiving it sets those to their defaults. Each null
// RPN deselects the parameter, so a later CC6 cannot change it by accident.
void addConfiguration (ExportEventList& list, int range)
{
    const auto nullRpn = [&list] (int channel) {
        list.controller (0, phaseSetup, channel, 101, 127);
        list.controller (0, phaseSetup, channel, 100, 127);
    };
    list.tempo120 (0);
    list.rpn (0, phaseSetup, 1, 0, 6, mpeExportMemberChannels);
    nullRpn (1);
    list.rpn (0, phaseSetup, 1, 0, 0, 2);
    nullRpn (1);
    for (int channel = 2; channel <= 16; ++channel)
    {
        list.rpn (0, phaseSetup, channel, 0, 0, range & 0x7f);
        nullRpn (channel);
    }
}

struct NoteEvent
{
    std::int64_t tick;
    int rank;  ///< 0 note-off, 1 note-on, 2 note-off of a note that starts and ends in one tick
    std::size_t note;
};

/** Where each note sounds: its channel (0 for none) and the tick from which it sends nothing. */
struct Placement
{
    int channel = 0;
    std::int64_t endTick = 0;
};

// Slots 0 to 14 stand for channels 2 to 16. The search starts after the slot claimed last, so a
// freed channel rests before it is used again: with slots 0 to 2 claimed and 0 released, the next
// note takes 3.
class ChannelRoundRobin
{
public:
    /** The slot for a new note; `displaced` receives the note it takes the slot from, or -1. */
    int take (std::size_t note, long& displaced)
    {
        displaced = -1;
        for (int k = 0; k < mpeExportMemberChannels; ++k)
        {
            const int j = (position + k) % mpeExportMemberChannels;
            if (holder[static_cast<std::size_t> (j)] < 0)
                return claim (j, note);
        }
        displaced = holder[static_cast<std::size_t> (position)];
        return claim (position, note);
    }

    void release (int slot, std::size_t note)
    {
        // Compared with the holder, so a note that lost its slot cannot free it from under the new
        // one.
        if (holder[static_cast<std::size_t> (slot)] == static_cast<long> (note))
            holder[static_cast<std::size_t> (slot)] = -1;
    }

private:
    int claim (int slot, std::size_t note)
    {
        holder[static_cast<std::size_t> (slot)] = static_cast<long> (note);
        position = (slot + 1) % mpeExportMemberChannels;
        return slot;
    }

    std::array<long, mpeExportMemberChannels> holder = [] {
        std::array<long, mpeExportMemberChannels> a {};
        a.fill (-1);
        return a;
    }();
    int position = 0;
};

std::vector<NoteEvent> sortedNoteEvents (const std::vector<const NoteData*>& counted)
{
    std::vector<NoteEvent> events;
    events.reserve (counted.size() * 2);
    for (std::size_t i = 0; i < counted.size(); ++i)
    {
        const auto on = tickOfBeat (counted[i]->start);
        const auto off = std::max (on, tickOfBeat (counted[i]->getEnd()));
        events.push_back ({ on, 1, i });
        events.push_back ({ off, off == on ? 2 : 0, i });
    }
    // At one tick, ends of earlier notes come before starts, so a freed channel can be taken at
    // once. The note index settles the rest, as std::sort does not keep the order of equal
    // elements.
    std::sort (events.begin(), events.end(), [] (const NoteEvent& a, const NoteEvent& b) {
        if (a.tick != b.tick)
            return a.tick < b.tick;
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return a.note < b.note;
    });
    return events;
}

void addContinuousData (ExportEventList& list, const NoteData& n, const Placement& place, int range,
                        const MpeExportOptions& o)
{
    std::optional<NoteValues> last;
    double t = n.start + continuousStep;
    for (std::int64_t step = 0; t < n.getEnd() && step < maxSteps; ++step, t += continuousStep)
    {
        const auto tick = tickOfBeat (t);
        if (tick >= place.endTick)
            break; // from here the channel belongs to the note-off or to another note
        const auto v = valuesAt (n, t, range);
        addValues (list, tick, phaseContinuous, place.channel, v, last ? &*last : nullptr, o);
        last = v;
    }
}
} // namespace

std::vector<ExportEvent> buildMpeMidiEvents (const std::vector<NoteData>& expandedNotes, int memberBendRange)
{
    MpeExportOptions o;
    o.memberBendRange = memberBendRange;
    return buildMpeMidiEvents (expandedNotes, o);
}

std::vector<ExportEvent> buildMpeMidiEvents (const std::vector<NoteData>& expandedNotes, const MpeExportOptions& options)
{
    const int range = options.memberBendRange < 1 ? 48 : std::min (options.memberBendRange, 96);
    std::vector<const NoteData*> counted;
    counted.reserve (expandedNotes.size());
    for (const auto& n : expandedNotes)
        if (! n.ghosted && std::isfinite (n.start) && std::isfinite (n.len))
            counted.push_back (&n);

    ExportEventList list;
    std::size_t expected = 128;
    for (const auto* n : counted)
        expected += 16 + 4 * static_cast<std::size_t> (std::clamp (n->len / continuousStep, 0.0, 4096.0));
    list.events.reserve (expected);
    addConfiguration (list, range);

    std::vector<Placement> placement (counted.size());
    ChannelRoundRobin channels;
    for (const auto& e : sortedNoteEvents (counted))
    {
        const auto& n = *counted[e.note];
        auto& place = placement[e.note];
        const int key = std::clamp (n.nn, 0, 127);
        if (e.rank == 1)
        {
            long displaced = -1;
            const int slot = channels.take (e.note, displaced);
            place.channel = slot + 2;
            place.endTick = maxExportTick + 1;
            if (displaced >= 0)
            {
                // The displaced note may have started in this very tick, as when sixteen notes
                // start together. Its note-off therefore goes in the note-on phase, where the
                // order of adding puts it after its own note-on and before the new one.
                auto& old = placement[static_cast<std::size_t> (displaced)];
                list.noteOff (e.tick, phaseNoteOn, old.channel, std::clamp (counted[static_cast<std::size_t> (displaced)]->nn, 0, 127),
                              std::clamp (counted[static_cast<std::size_t> (displaced)]->relVel, 0, 127), static_cast<int> (displaced));
                old.endTick = e.tick;
            }
            addValues (list, e.tick, phaseNoteOn, place.channel, valuesAt (n, n.start, range), nullptr, options);
            list.noteOn (e.tick, phaseNoteOn, place.channel, key, n.vel, static_cast<int> (e.note));
            continue;
        }
        if (place.channel == 0 || place.endTick <= maxExportTick)
            continue; // never started, or already ended when its channel was taken
        // A note that ends in its start tick needs the later phase too, or its note-off would sort
        // ahead of its note-on.
        const int phase = e.rank == 2 ? phaseNoteOn : phaseNoteOff;
        list.noteOff (e.tick, phase, place.channel, key, std::clamp (n.relVel, 0, 127), static_cast<int> (e.note));
        list.pitchBend (e.tick, phase, place.channel, 8192);
        place.endTick = e.tick;
        channels.release (place.channel - 2, e.note);
    }

    // Runs after the walk because a note's endTick is only final once its channel has been
    // released or taken.
    for (std::size_t i = 0; i < counted.size(); ++i)
        if (placement[i].channel != 0)
            addContinuousData (list, *counted[i], placement[i], range, options);

    sortEvents (list.events);
    return list.events;
}
} // namespace vt::files
