#include "analysis/AudioNoteStackedRanks.h"

#include "analysis/AudioNotePartials.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vt::audionotes
{
namespace
{
/** Each of the lowest four partials reaches this share of the strongest (-14 dB)... */
constexpr double stackShare = 0.2;
/** ...and the partials from the fifth to the eighth stay below this share of the weakest of
    them (-14 dB). */
constexpr double cliffShare = 0.2;
/** The tracked pitch lies below this key (A3): the series ends under 900 Hz, below where a
    voice's or a reed's formants fade, whose series end at a like cliff an octave higher. */
constexpr double highestTracked = 57.0;
} // namespace

void liftStackedRanks (std::vector<FoundNote>& notes, const PitchFrames& frames, const AnalysisSignal& signal)
{
    for (auto& n : notes)
    {
        if (keyOf (n) >= highestTracked + 0.5)
            continue;
        const NotePartials partials (n, frames, signal);
        if (! partials.measurable())
            continue;
        const double hz = hzOfKey (partials.pitch());
        if (hz * 8.5 >= partials.top())
            continue;
        const auto at = [&] (double multiple) { return partials.amplitude (multiple * hz); };
        const std::array stack { at (1.0), at (2.0), at (3.0), at (4.0) };
        // The key's rank sounds over the one below, and the fifth's over the octave's: a
        // plucked low string's third partial, weak where it was plucked, sits under its fourth.
        if (partials.pitch() >= highestTracked || ! (stack[1] > stack[0]) || stack[2] < stack[3])
            continue;
        const double strongest = *std::max_element (stack.begin(), stack.end());
        const double weakest = *std::min_element (stack.begin(), stack.end());
        if (weakest < stackShare * strongest)
            continue;
        bool cliff = true;
        for (const double multiple : { 5.0, 6.0, 7.0, 8.0 })
            cliff = cliff && at (multiple) < cliffShare * weakest;
        if (! cliff)
            continue;
        for (auto& p : n.pitches)
            if (p > 0.0)
                p += 12.0;
        if (n.key > 0.0)
            n.key += 12.0;
    }
}
} // namespace vt::audionotes
