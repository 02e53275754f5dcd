#include "analysis/AudioNoteBlends.h"

#include "analysis/AudioNoteCurves.h"
#include "analysis/AudioOnsets.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace vt::audionotes
{
namespace
{
/** Neighbours this close (seconds) touch. */
constexpr double touchingFrames = 2.0;
/** A key between the neighbours' lies this far (semitones) inside their interval at least. */
constexpr double inside = 0.5;
/** Another key must sound this many times as strongly as the note's own through the note. */
constexpr double stronger = 2.0;

void movePitches (std::vector<double>& pitches, double semitones)
{
    for (auto& p : pitches)
        if (p > 0.0)
            p += semitones;
}
} // namespace

void resolveBlends (std::vector<FoundNote>& notes, const PitchFrames& frames, const AnalysisSignal& signal,
                    const std::function<void (std::size_t, bool)>& dropping)
{
    const auto frameOf = [&frames] (double seconds) { return static_cast<int> (std::lround (seconds / frames.secondsPerFrame)); };
    const double touching = touchingFrames * frames.secondsPerFrame;
    for (std::size_t i = 1; i + 1 < notes.size();)
    {
        auto& n = notes[i];
        const double before = keyOf (notes[i - 1]), after = keyOf (notes[i + 1]), key = keyOf (n);
        const double low = std::min (before, after), high = std::max (before, after);
        if (n.start - notes[i - 1].end > touching || notes[i + 1].start - n.end > touching || key < low + inside || key > high - inside)
        {
            ++i;
            continue;
        }
        // Each key's harmonics over a window that parts them from those a semitone up.
        const int from = frameOf (n.start), to = std::max (from + 1, frameOf (n.end));
        // A neighbour's key is often a semitone from the note's own: each key is measured once.
        std::vector<std::pair<long, double>> measured;
        const auto strength = [&] (long k) {
            for (const auto& [key, value] : measured)
                if (key == k)
                    return value;
            const auto amplitude = harmonicAmplitude (signal, frames.hop, from, to, static_cast<double> (k), static_cast<double> (k + 1));
            double sum = 0.0;
            for (const float a : amplitude)
                sum += a;
            const double value = amplitude.empty() ? 0.0 : sum / static_cast<double> (amplitude.size());
            measured.emplace_back (k, value);
            return value;
        };
        const long own = std::lround (key), lowest = std::lround (low), highest = std::lround (high);
        const double ownStrength = strength (own);
        long best = own;
        double bestStrength = ownStrength;
        for (const long k : { own - 1, own + 1, std::lround (before), std::lround (after) })
            if (k != own && k >= lowest && k <= highest)
                if (const double s = strength (k); s > bestStrength)
                {
                    best = k;
                    bestStrength = s;
                }
        if (best == own || bestStrength < stronger * ownStrength)
        {
            ++i;
            continue;
        }
        const double shift = static_cast<double> (best - own);
        movePitches (n.pitches, shift);
        if (best != std::lround (before) && best != std::lround (after))
        {
            if (n.key > 0.0)
                n.key += shift;
            ++i;
            continue;
        }
        // The neighbours' blend: its frames carry on the one it sounds as.
        const bool intoNext = best == std::lround (after) && best != std::lround (before);
        auto& into = intoNext ? notes[i + 1] : notes[i - 1];
        into.level = std::max (into.level, n.level);
        if (intoNext)
        {
            into.start = n.start;
            into.times.insert (into.times.begin(), n.times.begin(), n.times.end());
            into.pitches.insert (into.pitches.begin(), n.pitches.begin(), n.pitches.end());
        }
        else
        {
            into.end = n.end;
            into.times.insert (into.times.end(), n.times.begin(), n.times.end());
            into.pitches.insert (into.pitches.end(), n.pitches.begin(), n.pitches.end());
        }
        if (dropping)
            dropping (i, intoNext);
        notes.erase (notes.begin() + static_cast<long> (i));
    }
}
} // namespace vt::audionotes
