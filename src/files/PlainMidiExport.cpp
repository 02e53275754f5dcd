#include "files/PlainMidiExport.h"

#include <algorithm>
#include <cmath>

namespace vt::files
{
namespace
{
constexpr double wheelStep = 0.05;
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
    double t = lo;
    for (std::int64_t step = 0; ! counted.empty() && t < hi && step < maxSteps; ++step)
    {
        const auto* lead = sweep.leadAt (t);
        const int value = wheelValue (lead != nullptr ? lead->pitchOffsetAt (t) : 0.0, range);
        if (value != last)
        {
            list.pitchBend (tickOfBeat (t), 0, 1, value);
            last = value;
        }
        t += wheelStep;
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
    int runKey = -1;
    double runStart = n.start;
    const auto closeRun = [&] (double at) {
        const auto on = tickOfBeat (runStart), off = tickOfBeat (at);
        if (runKey >= 0 && off > on)
        {
            list.noteOn (on, 0, 1, runKey, velocity, nextRef);
            list.noteOff (off, 0, 1, runKey, 0, nextRef);
            ++nextRef;
        }
    };
    double t = n.start;
    for (std::int64_t step = 0; t < end && step < maxSteps; ++step, t += wheelStep)
    {
        const int key = keyOf (n.nn + static_cast<int> (std::clamp (std::round (n.pitchOffsetAt (t)), -256.0, 256.0)));
        if (key == runKey)
            continue;
        closeRun (t);
        runKey = key;
        runStart = t;
    }
    closeRun (end);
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
