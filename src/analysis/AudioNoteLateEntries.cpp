#include "analysis/AudioNoteLateEntries.h"

#include "analysis/AudioNoteCurves.h"
#include "analysis/AudioNotePartials.h"
#include "analysis/AudioNoteWindows.h"
#include "analysis/AudioShortSpectra.h"

#include <algorithm>
#include <cmath>

namespace vt::audionotes
{
namespace
{
/** Window of the short spectra and the step between their centres (s). */
constexpr double entryWindow = 0.09, entryStep = 0.0115;
/** How far back from the heard change the search goes (s). */
constexpr double entryLookBack = 0.1;
/** Notes that touch: the next starts within this of the one before's end (s). */
constexpr double entryTouching = 0.03;
/** The lowest key searched (MIDI) and the widest step (semitones). */
constexpr double entryLowest = 55.0;
constexpr double entryWidest = 7.0;
/** The note before keeps at least this much (s). */
constexpr double entryShortestBefore = 0.06;
/** The partials weighed for each key, and how near (semitones) another key's partial counts as shared. */
constexpr int entryPartials = 4;
constexpr double entryShared = 0.5;
/** Back from the change, each window's partials below this share of the next still climb. */
constexpr double entryClimbing = 0.9;
/** The climb from its foot to the change, at the least (dB): a shallower rise is the new key's
    partials stirring in the note before's own sound, not its entry. */
constexpr double entryClimbDb = 15.0;

/** The mean amplitude of the first partials of `key` that `other` does not sound; 0 where fewer than two. */
double seriesClearOf (const ShortSpectra& spectra, double key, double other)
{
    double sum = 0.0;
    int count = 0;
    for (int h = 1; h <= entryPartials; ++h)
    {
        const double ratio = h * hzOfKey (key) / hzOfKey (other);
        const double nearest = std::max (1.0, std::round (ratio));
        if (std::abs (12.0 * std::log2 (ratio / nearest)) < entryShared)
            continue;
        sum += spectra.partial (h * hzOfKey (key));
        ++count;
    }
    return count >= 2 ? sum / count : 0.0;
}
} // namespace

void drawBackLateEntries (std::vector<FoundNote>& notes, const AnalysisSignal& signal, const std::vector<Onset>& onsets, double secondsPerFrame)
{
    if (notes.size() < 2 || ! (signal.sampleRate > 0.0))
        return;
    ShortSpectra spectra (signal, entryWindow);
    for (size_t i = 1; i < notes.size(); ++i)
    {
        auto& before = notes[i - 1];
        auto& note = notes[i];
        if (before.pitches.empty() || note.pitches.empty() || note.start - before.end > entryTouching || note.start < before.end - entryTouching)
            continue;
        const double oldKey = std::round (keyOf (before)), newKey = std::round (keyOf (note));
        const double step = std::abs (newKey - oldKey);
        if (oldKey < entryLowest || newKey < entryLowest || step < 1.0 || step > entryWidest)
            continue;
        const double earliest = std::max (note.start - entryLookBack, before.start + entryShortestBefore);
        // The new key's own partials climb out of their floor: follow the climb back to its foot.
        if (! spectra.measure (note.start))
            continue;
        // The tracker may follow the new key while it is still climbing: seen through the window,
        // the climb carries on for up to a window past the change, and its height is measured to
        // where it stops rising.
        double top = seriesClearOf (spectra, newKey, oldKey);
        for (double t = note.start + entryStep; t <= note.start + entryWindow && spectra.measure (t); t += entryStep)
        {
            const double fresh = seriesClearOf (spectra, newKey, oldKey);
            if (! (entryClimbing * fresh > top))
                break;
            top = fresh;
        }
        double foot = top, footTime = note.start;
        for (double t = note.start - entryStep; t >= earliest; t -= entryStep)
        {
            if (! spectra.measure (t))
                break;
            const double fresh = seriesClearOf (spectra, newKey, oldKey);
            if (! (fresh < entryClimbing * foot))
                break;
            foot = fresh;
            footTime = t;
        }
        if (! (top > 0.0) || 20.0 * std::log10 (top / std::max (foot, 1.0e-12)) < entryClimbDb)
            continue;
        // Seen through the window, even an abrupt change climbs from a foot up to half a window
        // and a step before it: only a foot further back shows the new key entering earlier,
        // where the window centred half a window before the entry first hears it.
        if (note.start - footTime < 0.5 * entryWindow + 1.5 * entryStep)
            continue;
        const double from = footTime + 0.5 * entryWindow;
        if (from < before.start + entryShortestBefore)
            continue;
        // A key struck where the tracker heard it entered at its stroke: what climbed before
        // was the note before's own sound in the new key's partials.
        if (std::any_of (onsets.begin(), onsets.end(), [&] (const Onset& o) {
                const double at = o.frame * secondsPerFrame;
                return at > from && at <= note.start + entryTouching && o.ratio >= jumpRatio;
            }))
            continue;
        // The note before ends where the change now lies; the frames between read the new key.
        std::vector<double> times, pitches;
        for (size_t k = 0; k < before.times.size(); ++k)
            if (before.times[k] >= from && (note.times.empty() || before.times[k] < note.times.front()))
            {
                times.push_back (before.times[k]);
                pitches.push_back (newKey);
            }
        const auto keep = static_cast<size_t> (std::count_if (before.times.begin(), before.times.end(), [&] (double t) { return t < from; }));
        if (keep == 0)
            continue;
        before.times.resize (keep);
        before.pitches.resize (keep);
        before.end = from;
        note.times.insert (note.times.begin(), times.begin(), times.end());
        note.pitches.insert (note.pitches.begin(), pitches.begin(), pitches.end());
        note.start = from;
    }
}
} // namespace vt::audionotes
