#include "analysis/AudioNoteRanks.h"

#include "analysis/AudioNoteCurves.h"
#include "analysis/AudioNotePartials.h"
#include "analysis/AudioNoteReleases.h"

#include <algorithm>
#include <cmath>

namespace vt::audionotes
{
namespace
{
/** The key's partials at 1 and 1.5 each reach this share of the strongest of the partials at
    1, 1.5 and 2 (-20 dB), the one at 2 this share (-30 dB). */
constexpr double soundingShare = 0.1, octaveShare = 0.03;
/** Half the key, and the tracked pitch, below this share of that strongest are silent (-36
    dB): a low reed's weak fundamental, 30 dB down under its formant, still sounds. */
constexpr double silentShare = 0.015;
/** The partials at 2.5 and 3.5 times the key below this share are silent (-26 dB): a note an
    octave lower with its fundamental missing has them strong. */
constexpr double silentOddShare = 0.05;
/** Where a rank a fourth under the key sounds (the key's fifth an octave down), half the key
    and 2.5 and 3.5 times it are silent below this share of that rank (-20 dB): a note an octave
    lower sounds its own key there as loud as the rank (and has no partial at that rank), while a
    neighbouring note's reverb leaves them 25-30 dB down. */
constexpr double quietUnderLowerRank = 0.1;
} // namespace

void liftFifthRanks (std::vector<FoundNote>& notes, const PitchFrames& frames, const AnalysisSignal& signal)
{
    for (auto& n : notes)
    {
        const NotePartials partials (n, frames, signal);
        if (! partials.measurable())
            continue;
        const double pitch = partials.pitch();
        const auto partial = [&partials] (double key) { return partials.amplitudeAtKey (key); };
        // The tracked pitch itself sounding is a note of that pitch: as no partial is louder
        // than the whole sound, a fundamental above the silent share of its RMS rules the
        // lift out before the partials above are measured.
        const double fundamental = partial (pitch);
        if (fundamental >= silentShare * partials.rms())
            continue;
        for (const double octaves : { 1.0, 2.0 })
        {
            const double key = pitch + 12.0 * octaves;
            if (hzOfKey (key) * 3.5 >= partials.top())
                break;
            const double at1 = partial (key), at15 = partial (key + 12.0 * std::log2 (1.5)), at2 = partial (key + 12.0);
            const double strongest = std::max ({ at1, at15, at2 });
            if (! (strongest > 0.0) || std::min (at1, at15) < soundingShare * strongest || at2 < octaveShare * strongest)
                continue;
            const double silent = silentShare * strongest;
            const double lowerRank = partial (key - 12.0 * std::log2 (4.0 / 3.0));
            const bool besideLowerRank = lowerRank >= soundingShare * strongest;
            const double silentHalf = besideLowerRank ? std::max (silent, quietUnderLowerRank * lowerRank) : silent;
            const double silentOdd = besideLowerRank ? std::max (silentOddShare * strongest, quietUnderLowerRank * lowerRank) : silentOddShare * strongest;
            if (fundamental >= silent || partial (key - 12.0) >= silentHalf || partial (key + 12.0 * std::log2 (2.5)) >= silentOdd
                || partial (key + 12.0 * std::log2 (3.5)) >= silentOdd)
                continue;
            // A struck or plucked tone ringing down sounds its own strike note, however its
            // partials lie: only a held tone's ranks are lifted.
            if (! ringingDown (n, frames))
                moveNote (n, 12.0 * octaves);
            break;
        }
    }
}
} // namespace vt::audionotes
