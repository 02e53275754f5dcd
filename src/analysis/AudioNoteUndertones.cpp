#include "analysis/AudioNoteUndertones.h"
#include "analysis/AudioNoteCurves.h"
#include "analysis/AudioOnsets.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace vt::audionotes
{
namespace
{
/** Intervals (semitones) below a note where the period it shares with a neighbour lies. */
constexpr double sharedPeriods[] { 12.0, 19.0, 24.0, 27.86, 31.02 };
/** A stretch at the period both its neighbours share lasts at most this share of the note
    before it (or four times the usual longest). */
constexpr double betweenShare = 0.75;
/** An unvoiced moment this long (seconds) between such a note and its neighbour still joins them. */
constexpr double undertoneGap = 0.15;
} // namespace

void dropUndertones (std::vector<FoundNote>& notes, double undertoneSeconds, const PitchFrames& frames, const AnalysisSignal& signal,
                     const std::function<void (std::size_t, bool)>& dropping)
{
    const double secondsPerFrame = frames.secondsPerFrame;
    // A shared period has no fundamental of its own: the note's lowest harmonic is a small
    // part of what sounds at its harmonics.
    const auto hollow = [&] (const FoundNote& n, double pitch) {
        const int from = static_cast<int> (std::lround (n.start / secondsPerFrame)), to = std::max (from + 1, static_cast<int> (std::lround (n.end / secondsPerFrame)));
        const auto all = harmonicAmplitude (signal, frames.hop, from, to, pitch);
        const auto lowest = harmonicAmplitude (signal, frames.hop, from, to, pitch, 0.0, 1);
        double a = 0.0, b = 0.0;
        for (size_t k = 0; k < all.size(); ++k)
        {
            a += all[k];
            b += lowest[k];
        }
        return b < 0.25 * a;
    };
    // The period two notes share: an octave, a twelfth, two octaves, or (a third or a fourth
    // apart) the fifth or sixth partial's below the higher.
    const auto under = [] (double low, double high) {
        const double interval = high - low;
        return std::any_of (std::begin (sharedPeriods), std::end (sharedPeriods), [interval] (double s) { return std::abs (interval - s) < 0.5; });
    };
    // Touching a neighbour, or apart from it by a moment the tracker lost as the two blend.
    const double touching = std::max (2.0 * secondsPerFrame, undertoneGap);
    for (size_t i = 0; i < notes.size();)
    {
        const auto& n = notes[i];
        // Far below (two octaves and more), a longer stretch is still no note.
        const double pitch = medianOf (n.pitches);
        const bool farBelow = (i + 1 < notes.size() && medianOf (notes[i + 1].pitches) - pitch > 23.5)
                              || (i > 0 && medianOf (notes[i - 1].pitches) - pitch > 23.5);
        // At the period both its neighbours share, touching both, it is their overlap for as
        // long as the note before rings on under the slow attack of the note after (a pad's
        // or a choir's release and swell): shorter than that note sounded.
        const bool betweenBoth = i > 0 && i + 1 < notes.size() && n.start - notes[i - 1].end < touching && notes[i + 1].start - n.end < touching
                                 && under (pitch, medianOf (notes[i - 1].pitches)) && under (pitch, medianOf (notes[i + 1].pitches));
        const double longest = betweenBoth ? std::max (4.0 * undertoneSeconds, betweenShare * (notes[i - 1].end - notes[i - 1].start))
                                           : (farBelow ? 2.0 : 1.0) * undertoneSeconds;
        if (n.end - n.start > longest || ! hollow (n, pitch))
        {
            ++i;
            continue;
        }
        bool intoNext = false;
        if (i + 1 < notes.size() && notes[i + 1].start - n.end < touching && under (pitch, keyOf (notes[i + 1])))
        {
            notes[i + 1].start = n.start;
            intoNext = true;
        }
        else if (i > 0 && n.start - notes[i - 1].end < touching && under (pitch, keyOf (notes[i - 1])))
            notes[i - 1].end = n.end;
        else
        {
            ++i;
            continue;
        }
        if (dropping)
            dropping (i, intoNext);
        notes.erase (notes.begin() + static_cast<long> (i));
    }
}
} // namespace vt::audionotes
