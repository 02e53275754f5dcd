#include "analysis/AudioNoteBursts.h"
#include "analysis/AudioNoteCurves.h"
#include "analysis/AudioOnsets.h"

#include <algorithm>
#include <cmath>

namespace vt::audionotes
{
namespace
{
/** Intervals (semitones) above a note where its attack's burst may read. */
constexpr double burstIntervals[] { 12.0, 19.0, 24.0 };
/** A burst lasts at most this long (seconds), its pieces together, ... */
constexpr double burstLongest = 0.3;
/** ... or this long where it opens the note (after another key, or a pause), as the voices
    of a large ensemble can hide the note's lowest harmonic for half a second, ... */
constexpr double openingLongest = 0.5;
/** ... the note after it holds at least burstShorter times as long, ... */
constexpr double burstShorter = 1.4;
/** ... and the pieces are apart by an unvoiced moment this long at the most. */
constexpr double burstGap = 0.15;
/** The note came in before its burst by up to burstReach (seconds) and began to sound under the
    note before it, where the tracked pitch still read that note. */
constexpr double burstReach = 0.7;
/** Through the burst, the note's own harmonics (those the burst's pitch lacks) keep this
    share of the harmonics they share at least: a note played an octave up has none. */
constexpr double ownShare = 0.03;
/** An onset this strong (times the median flux around it) within burstOnsetReach (seconds) of
    a stretch's start makes it a note of its own. */
constexpr double burstOnsetRatio = 2.0, burstOnsetReach = 0.03;
/** The note before keeps this long (seconds) at the least. */
constexpr double shortestBefore = 0.045;
} // namespace

void joinAttackBursts (std::vector<FoundNote>& notes, double secondsPerFrame, const PitchFrames& frames, const AnalysisSignal& signal,
                       const std::vector<Onset>& onsets, const std::function<bool (std::size_t)>& struckAt, const std::function<void (std::size_t, bool)>& dropping, const std::function<void (std::size_t, int)>& placed)
{
    const auto frameOf = [secondsPerFrame] (double seconds) { return static_cast<int> (std::lround (seconds / secondsPerFrame)); };
    const auto intervalAbove = [] (double pitch, double key) {
        for (const double k : burstIntervals)
            if (std::abs (pitch - key - k) < 0.7)
                return k;
        return 0.0;
    };
    const auto meanOf = [] (const std::vector<float>& v) {
        double sum = 0.0;
        for (const float x : v)
            sum += x;
        return v.empty() ? 0.0 : sum / static_cast<double> (v.size());
    };
    for (size_t i = 0; i + 1 < notes.size(); ++i)
    {
        // The burst's pieces from note i on, up to the first note long enough to hold.
        size_t target = i + 1;
        while (target < notes.size() && notes[target].end - notes[target].start < burstLongest && notes[target].start - notes[target - 1].end <= burstGap)
            ++target;
        if (target >= notes.size() || notes[target].start - notes[target - 1].end > burstGap)
            continue;
        const auto& held = notes[target];
        const double key = keyOf (held);
        const double span = held.start - notes[i].start;
        const bool opening = i == 0 || std::lround (keyOf (notes[i - 1])) != std::lround (key) || notes[i].start - notes[i - 1].end > burstGap;
        if (span > (opening ? openingLongest : burstLongest) || held.end - held.start < burstShorter * span)
            continue;
        bool all = true;
        for (size_t k = i; k < target && all; ++k)
            all = intervalAbove (medianOf (notes[k].pitches), key) > 0.0 && (k == i || ! struckAt (k));
        // A burst swells out of the note's slow start, where a note of its own (a grace note)
        // starts with an onset.
        const int burstFrame = frameOf (notes[i].start);
        if (! all || struckAt (target) || std::any_of (onsets.begin(), onsets.end(), [&] (const Onset& o) {
                return std::abs (o.frame - burstFrame) <= frameOf (burstOnsetReach) && o.ratio >= burstOnsetRatio;
            }))
            continue;
        // The note's own harmonics sound through the burst.
        const int from = frameOf (notes[i].start), to = std::max (from + 1, frameOf (notes[target - 1].end));
        const double above = key + intervalAbove (medianOf (notes[i].pitches), key);
        const double own = meanOf (harmonicAmplitude (signal, frames.hop, from, to, key, above));
        const double shared = meanOf (harmonicAmplitude (signal, frames.hop, from, to, above));
        if (! (shared > 0.0) || own < ownShare * shared)
            continue;
        // Into the held note, its pitch moved down by the interval so the curve holds too.
        FoundNote joined = notes[target];
        std::vector<double> times, pitches;
        for (size_t k = i; k < target; ++k)
        {
            const double interval = intervalAbove (medianOf (notes[k].pitches), key);
            for (size_t f = 0; f < notes[k].pitches.size(); ++f)
            {
                times.push_back (notes[k].times[f]);
                pitches.push_back (notes[k].pitches[f] - interval);
            }
            joined.level = std::max (joined.level, notes[k].level);
        }
        times.insert (times.end(), joined.times.begin(), joined.times.end());
        pitches.insert (pitches.end(), joined.pitches.begin(), joined.pitches.end());
        joined.times = std::move (times);
        joined.pitches = std::move (pitches);
        // It starts where its own harmonics rise, before the burst (none of it sounds
        // at the key's pitch): back into the note before where that one still rings.
        const int at = frameOf (notes[i].start);
        int reachFrom = std::max (0, at - frameOf (burstReach));
        double avoid = 0.0;
        if (i > 0)
        {
            reachFrom = std::max (reachFrom, frameOf (notes[i - 1].start) + frameOf (shortestBefore));
            avoid = keyOf (notes[i - 1]);
        }
        const int until = std::min (frameOf (held.end), frameOf (held.start) + frameOf (burstLongest));
        const int onset = harmonicOnset (signal, frames.hop, reachFrom, at, until, key, avoid);
        joined.start = frames.secondsAt (std::min (onset, at));
        if (i > 0)
            notes[i - 1].end = std::min (notes[i - 1].end, joined.start);
        if (placed)
            placed (target, frameOf (joined.start));
        joined.key = keyOf (held);
        notes[target] = std::move (joined);
        for (size_t k = target; k-- > i;)
        {
            if (dropping)
                dropping (k, true);
            notes.erase (notes.begin() + static_cast<long> (k));
        }
    }
}
} // namespace vt::audionotes
