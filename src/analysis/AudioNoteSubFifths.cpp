#include "analysis/AudioNoteSubFifths.h"

#include "analysis/AudioNoteCurves.h"
#include "analysis/AudioNotePartials.h"

#include <algorithm>
#include <cmath>

namespace vt::audionotes
{
namespace
{
/** Of the partials at 1, 2, 3 and 4 times the tracked pitch, the fifth rank's (3 times) reaches
    this share of the strongest (-8 dB), the rank below the key's (1 time) and the double octave's
    (4 times) this share (-14 dB)... */
constexpr double fifthRankShare = 0.4, soundingRank = 0.2;
/** ...while the key's own rank (2 times) stays below this share of both the fifth's and the
    double octave's (-9 dB)... */
constexpr double faintKeyRank = 0.35;
/** ...and the partial at 5 times below this share of the strongest (-24 dB) and this share of
    the double octave (-14 dB). */
constexpr double silentBetween = 0.063, underDoubleOctave = 0.2;
} // namespace

void liftSubFifthRanks (std::vector<FoundNote>& notes, const PitchFrames& frames, const AnalysisSignal& signal)
{
    for (auto& n : notes)
    {
        const NotePartials partials (n, frames, signal);
        if (! partials.measurable())
            continue;
        const double hz = hzOfKey (partials.pitch());
        if (hz * 5.5 >= partials.top())
            continue;
        const auto at = [&] (double multiple) { return partials.amplitude (multiple * hz); };
        const double own = at (1.0), octave = at (2.0), fifth = at (3.0), doubleOctave = at (4.0);
        const double strongest = std::max ({ own, octave, fifth, doubleOctave });
        if (! (strongest > 0.0) || fifth < fifthRankShare * strongest || own < soundingRank * strongest || doubleOctave < soundingRank * strongest)
            continue;
        if (octave >= faintKeyRank * std::min (fifth, doubleOctave))
            continue;
        const double between = at (5.0);
        if (between >= silentBetween * strongest || between >= underDoubleOctave * doubleOctave)
            continue;
        moveNote (n, 12.0);
    }
}
} // namespace vt::audionotes
