#include "analysis/AudioNoteOctaveTwins.h"

#include "analysis/AudioNoteCurves.h"
#include "analysis/AudioNotePartials.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vt::audionotes
{
namespace
{
/** A note beside the slipped one: this close before or after it (s)... */
constexpr double besideGap = 0.15;
/** ...whose tracked pitch lies this close to an octave under it (semitones)... */
constexpr double octaveTolerance = 0.5;
/** ...whose second harmonic is the strongest of its lowest four, its fundamental this share of
    it at most (-10 dB)... */
constexpr double weakFundamental = 0.32;
/** ...and whose lowest four partials each lie within this factor (3 dB) of the slipped note's
    at the same multiples of its pitch, both relative to their strongest: one sample's shape... */
constexpr double shapeTolerance = 1.41;
/** ...where the slipped note's partial at the key below reaches this share of its strongest
    (-20 dB): a leap's reverb leaves it lower. */
constexpr double soundingKey = 0.1;

/** The partials at 1, 2, 3 and 4 times `key` relative to the strongest of them; all zero where
    they cannot be measured. */
std::array<double, 4> lowestPartialsAt (const NotePartials& partials, double key)
{
    std::array<double, 4> lowest {};
    if (! partials.measurable())
        return lowest;
    const double hz = hzOfKey (key);
    if (hz * 4.5 >= partials.top())
        return lowest;
    for (size_t m = 0; m < lowest.size(); ++m)
        lowest[m] = partials.amplitude (static_cast<double> (m + 1) * hz);
    const double strongest = *std::max_element (lowest.begin(), lowest.end());
    if (! (strongest > 0.0))
        return {};
    for (auto& a : lowest)
        a /= strongest;
    return lowest;
}

bool sameShape (const std::array<double, 4>& a, const std::array<double, 4>& b)
{
    for (size_t m = 0; m < a.size(); ++m)
        if (! (a[m] * shapeTolerance >= b[m] && b[m] * shapeTolerance >= a[m]))
            return false;
    return true;
}
} // namespace

void lowerOctaveTwins (std::vector<FoundNote>& notes, const PitchFrames& frames, const AnalysisSignal& signal)
{
    std::vector<double> tracked (notes.size());
    for (size_t i = 0; i < notes.size(); ++i)
    {
        const NotePartials partials (notes[i], frames, signal);
        tracked[i] = partials.measurable() ? partials.pitch() : 0.0;
    }
    // A note moved down is in turn the twin of the one beside it.
    for (bool moved = true; moved;)
    {
        moved = false;
        for (size_t i = 0; i < notes.size(); ++i)
        {
            if (tracked[i] == 0.0)
                continue;
            for (const size_t j : { i - 1, i + 1 })
            {
                if (j >= notes.size() || tracked[j] == 0.0 || std::abs (tracked[i] - tracked[j] - 12.0) > octaveTolerance)
                    continue;
                if (std::max (notes[i].start, notes[j].start) - std::min (notes[i].end, notes[j].end) >= besideGap)
                    continue;
                const auto theirs = lowestPartialsAt (NotePartials (notes[j], frames, signal), tracked[j]);
                if (! (theirs[1] == 1.0 && theirs[0] < weakFundamental))
                    continue;
                const auto mine = lowestPartialsAt (NotePartials (notes[i], frames, signal), tracked[j]);
                if (mine[0] < soundingKey || ! sameShape (mine, theirs))
                    continue;
                moveNote (notes[i], -12.0);
                tracked[i] -= 12.0;
                moved = true;
                break;
            }
        }
    }
}
} // namespace vt::audionotes
