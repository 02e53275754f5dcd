#include "analysis/AudioNoteDrawnBackHeads.h"

#include "analysis/AudioNoteCurves.h"
#include "analysis/AudioNotePartials.h"
#include "analysis/AudioShortSpectra.h"

#include <algorithm>
#include <cmath>

namespace vt::audionotes
{
namespace
{
/** Window and step of the short spectra (seconds). */
constexpr double headWindow = 0.09, headWindowStep = 0.023;
/** The shortest and longest head searched (s), and the lowest key (MIDI): below it neighbouring
    keys' partials lie too close together for the window to tell apart. */
constexpr double shortestHead = 0.1, longestHead = 0.35, lowestHeadKey = 55.0;
/** The fewest windows that fit in a head for it to be weighed. */
constexpr int fewestHeadWindows = 3;
/** How far the other key's partials stand above the note's own (dB), and the floor a missing
    partial reads at (dB under the spectrum's strongest peak). */
constexpr double headOutweighsDb = 8.0, missingPartialDb = -60.0;
/** The farthest other key weighed (semitones). */
constexpr int farthestOtherKey = 1;
} // namespace

void splitDrawnBackHeads (std::vector<FoundNote>& notes, const PitchFrames& frames, const AnalysisSignal& signal)
{
    if (notes.empty() || frames.size() == 0 || signal.samples.empty())
        return;
    ShortSpectra spectra (signal, headWindow);
    const double half = 0.5 * headWindow;
    for (size_t i = 0; i < notes.size(); ++i)
    {
        const auto& note = notes[i];
        if (note.times.empty() || note.pitches.empty())
            continue;
        const double tracked = note.times.front();
        const double key = std::round (keyOf (note));
        if (tracked - note.start < shortestHead || tracked - note.start > longestHead || key < lowestHeadKey)
            continue;
        // Each key's second and third partials, in dB under the strongest peak, summed over the head.
        std::vector<double> sums (2 * farthestOtherKey + 1, 0.0);
        int windows = 0;
        for (double t = note.start + half; t <= tracked - half + 1.0e-9; t += headWindowStep)
        {
            if (! spectra.measure (t) || ! (spectra.strongest() > 0.0))
                continue;
            ++windows;
            for (int step = -farthestOtherKey; step <= farthestOtherKey; ++step)
                for (int m = 2; m <= 3; ++m)
                {
                    const double amplitude = spectra.partial (m * hzOfKey (key + step)) / spectra.strongest();
                    sums[static_cast<size_t> (step + farthestOtherKey)] += std::max (missingPartialDb, 20.0 * std::log10 (amplitude + 1.0e-12));
                }
        }
        if (windows < fewestHeadWindows)
            continue;
        const double own = sums[static_cast<size_t> (farthestOtherKey)] / (2.0 * windows);
        int best = 0;
        double bestDb = own;
        // The note before rings on into the head: its release, no new stroke. Where it was read
        // an octave or two under its key, its partials there are still the ones it rings with.
        const double before = i > 0 ? std::round (keyOf (notes[i - 1])) : -1.0;
        const auto ringsOn = [before] (double k) { return before >= 0.0 && k >= before && std::fmod (k - before, 12.0) == 0.0; };
        for (int step = -farthestOtherKey; step <= farthestOtherKey; ++step)
            if (step != 0 && ! ringsOn (key + step) && sums[static_cast<size_t> (step + farthestOtherKey)] / (2.0 * windows) > bestDb)
            {
                bestDb = sums[static_cast<size_t> (step + farthestOtherKey)] / (2.0 * windows);
                best = step;
            }
        if (best == 0 || bestDb - own < headOutweighsDb)
            continue;
        FoundNote head;
        head.start = note.start;
        head.end = tracked;
        head.key = key + best;
        head.times = { note.start };
        head.pitches = { key + best };
        head.level = note.level;
        head.voicing = note.voicing;
        notes[i].start = tracked;
        notes.insert (notes.begin() + static_cast<long> (i), std::move (head));
        ++i;
    }
}
} // namespace vt::audionotes
