#include "files/PlainMidiExport.h"

#include <algorithm>
#include <cmath>

namespace vt::files
{
namespace
{
constexpr double wheelStep = 0.05;
/** The same step in ticks: sampling counts whole ticks, so that no sum of beat steps that
    rounds a hair short of the end (3.99999 for 4) adds a sample there. */
constexpr double stepTicks = wheelStep * exportTicksPerQuarter;
/** Steps of one sampling loop at most (a note or sketch a million beats long is not sampled
    past this). */
constexpr std::int64_t maxSteps = 1 << 22;

bool ranksBelow (const NoteData* a, const NoteData* b) noexcept
{
    const bool aCurve = ! a->PP.empty(), bCurve = ! b->PP.empty();
    if (aCurve != bCurve)
        return bCurve;
    if (a->start != b->start)
        return a->start < b->start;
    if (a->id != b->id)
        return a->id < b->id;
    return a < b;
}

bool isUsable (const NoteData& n) noexcept
{
    return ! n.ghosted && std::isfinite (n.start) && std::isfinite (n.len);
}

int keyOf (int noteNumber) noexcept { return std::clamp (noteNumber, 0, 127); }

/** A whole number of ticks as tickOfBeat clamps it. */
std::int64_t clampedTick (double ticks) noexcept
{
    if (! (ticks > 0.0))
        return 0;
    return ticks >= static_cast<double> (maxExportTick) ? maxExportTick : static_cast<std::int64_t> (ticks);
}

/** Tick of sample k of a sweep from `beat`: the start's tick plus k steps. */
std::int64_t sampleTick (double beat, std::int64_t k) noexcept
{
    return clampedTick (std::trunc (beat * exportTicksPerQuarter) + stepTicks * static_cast<double> (k));
}

int wheelValue (double offset, int range) noexcept
{
    const double v = 8192.0 + std::trunc (offset / range * 8192.0);
    return static_cast<int> (std::clamp (std::isfinite (v) ? v : 8192.0, 0.0, 16383.0));
}

void addPitchWheelSketch (ExportEventList& list, const std::vector<const NoteData*>& counted, int range)
{
    list.rpn (0, 0, 1, 0, 0, range & 0x7f);
    list.pitchBend (0, 0, 1, 8192);

    double lo = 0.0, hi = 0.0;
    for (std::size_t i = 0; i < counted.size(); ++i)
    {
        const auto& n = *counted[i];
        lo = i == 0 ? n.start : std::min (lo, n.start);
        hi = i == 0 ? n.getEnd() : std::max (hi, n.getEnd());
        list.noteOn (tickOfBeat (n.start), 0, 1, keyOf (n.nn), n.vel, static_cast<int> (i));
        list.noteOff (std::max (tickOfBeat (n.getEnd()), tickOfBeat (n.start)), 0, 1, keyOf (n.nn), 0,
                      static_cast<int> (i));
    }

    PitchWheelLeadSweep sweep (counted);
    int last = 8192;
    const auto hiTick = tickOfBeat (hi);
    for (std::int64_t step = 0; ! counted.empty() && step < maxSteps; ++step)
    {
        const auto tick = sampleTick (lo, step);
        if (tick >= hiTick)
            break;
        const double t = lo + wheelStep * static_cast<double> (step);
        const auto* lead = sweep.leadAt (t);
        const int value = wheelValue (lead != nullptr ? lead->pitchOffsetAt (t) : 0.0, range);
        if (value != last)
        {
            list.pitchBend (tick, 0, 1, value);
            last = value;
        }
    }
    list.pitchBend (counted.empty() ? 0 : tickOfBeat (hi), 0, 1, 8192);
}

void addChromaticPieces (ExportEventList& list, const NoteData& n, int& nextRef)
{
    const int velocity = std::clamp (n.vel, 1, 127);
    const double end = n.getEnd();
    if (n.PP.empty())
    {
        const auto on = tickOfBeat (n.start);
        list.noteOn (on, 0, 1, keyOf (n.nn), velocity, nextRef);
        list.noteOff (std::max (on, tickOfBeat (end)), 0, 1, keyOf (n.nn), 0, nextRef);
        ++nextRef;
        return;
    }

    // Runs of equal rounded pitch, sampled every 0.05 beat; the note end closes the last run.
    // A sample one tick or less before the end would only start a piece that rounding made
    // (the note's start and end each lose up to a tick to whole ticks), so it starts none.
    const auto endTick = tickOfBeat (end);
    int runKey = -1;
    std::int64_t runOn = 0;
    const auto closeRun = [&] (std::int64_t off) {
        if (runKey >= 0 && off > runOn)
        {
            list.noteOn (runOn, 0, 1, runKey, velocity, nextRef);
            list.noteOff (off, 0, 1, runKey, 0, nextRef);
            ++nextRef;
        }
    };
    for (std::int64_t step = 0; step < maxSteps; ++step)
    {
        const auto tick = sampleTick (n.start, step);
        if (tick >= endTick || (step > 0 && endTick - tick <= 1))
            break;
        const double t = n.start + wheelStep * static_cast<double> (step);
        const int key = keyOf (n.nn + static_cast<int> (std::clamp (std::round (n.pitchOffsetAt (t)), -256.0, 256.0)));
        if (key == runKey)
            continue;
        closeRun (tick);
        runKey = key;
        runOn = tick;
    }
    closeRun (endTick);
}
} // namespace

PitchWheelLeadSweep::PitchWheelLeadSweep (const std::vector<const NoteData*>& countedNotes) : byStart (countedNotes)
{
    std::stable_sort (byStart.begin(), byStart.end(),
                      [] (const NoteData* a, const NoteData* b) { return a->start < b->start; });
    active.reserve (byStart.size());
}

const NoteData* PitchWheelLeadSweep::leadAt (double beat)
{
    while (nextToStart < byStart.size() && byStart[nextToStart]->start <= beat)
    {
        active.push_back (byStart[nextToStart++]);
        std::push_heap (active.begin(), active.end(), ranksBelow);
    }
    while (! active.empty() && ! (beat < active.front()->getEnd()))
    {
        std::pop_heap (active.begin(), active.end(), ranksBelow);
        active.pop_back();
    }
    return active.empty() ? nullptr : active.front();
}

std::vector<ExportEvent> buildPlainMidiEvents (const std::vector<NoteData>& expandedNotes, int outputMode,
                                               int monoBendRange)
{
    std::vector<const NoteData*> counted;
    counted.reserve (expandedNotes.size());
    for (const auto& n : expandedNotes)
        if (isUsable (n))
            counted.push_back (&n);

    ExportEventList list;
    list.events.reserve (counted.size() * 4 + 16);
    list.tempo120 (0);
    if (outputMode == pitchWheelOutputMode)
    {
        addPitchWheelSketch (list, counted, std::clamp (monoBendRange, 1, 96));
    }
    else
    {
        int nextRef = 0;
        for (const auto* n : counted)
            addChromaticPieces (list, *n, nextRef);
    }
    sortEvents (list.events);
    return endOverlappingNotes (list.events);
}
} // namespace vt::files
