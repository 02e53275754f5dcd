#include "analysis/AudioNoteCommonPeriods.h"

#include "analysis/AudioNoteCurves.h"
#include "analysis/AudioNotePartials.h"
#include "analysis/AudioShortSpectra.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vt::audionotes
{
namespace
{
/** Window of the short spectra and the step between their centres (s). */
constexpr double periodWindow = 0.09, periodStep = 0.023;
/** The shortest note weighed (s), and how near the note before ends (s). */
constexpr double shortestWeighed = 0.15, periodTouching = 0.05;
/** The note's own lowest partial and the one at twice its pitch stay this share of the partial
    at three times it at the most (-20 dB, -12 dB). */
constexpr double periodOwnShare = 0.1, periodOctaveShare = 0.25;
/** The partial at three times the pitch climbs this many times over (6 dB) from just before the note. */
constexpr double periodClimb = 2.0;
/** Semitones from a pitch to three times it. */
const double periodTwelfth = 12.0 * std::log2 (3.0);
} // namespace

void hearKeysAtCommonPeriods (std::vector<FoundNote>& notes, const AnalysisSignal& signal)
{
    if (notes.size() < 2 || ! (signal.sampleRate > 0.0))
        return;
    const double top = std::min (5000.0, 0.45 * signal.sampleRate);
    ShortSpectra spectra (signal, periodWindow);
    for (size_t i = 1; i < notes.size(); ++i)
    {
        auto& note = notes[i];
        const auto& before = notes[i - 1];
        if (note.pitches.empty() || before.pitches.empty() || note.end - note.start < shortestWeighed || note.start - before.end > periodTouching)
            continue;
        const double pitch = medianOf (note.pitches), above = medianOf (before.pitches) - pitch;
        if (! (pitch > 0.0) || (std::abs (above - 12.0) >= 0.5 && std::abs (above - 24.0) >= 0.5) || 6.0 * hzOfKey (pitch) >= top)
            continue;
        std::array<double, 6> partials {};
        int measured = 0;
        for (double t = note.start + 0.5 * periodWindow; t <= note.end - 0.5 * periodWindow; t += periodStep)
        {
            if (! spectra.measure (t))
                continue;
            for (size_t m = 0; m < partials.size(); ++m)
                partials[m] += spectra.partial (static_cast<double> (m + 1) * hzOfKey (pitch));
            ++measured;
        }
        if (measured == 0)
            continue;
        const double third = partials[2];
        if (! (third > 0.0) || *std::max_element (partials.begin(), partials.end()) > third || partials[0] > periodOwnShare * third || partials[1] > periodOctaveShare * third)
            continue;
        // Where the note after is that key, the stretch is its start, heard under the note
        // before; where the note just before the ringing one was, that note rings on under both.
        const auto heldBy = [&] (size_t k) { return ! notes[k].pitches.empty() && std::lround (keyOf (notes[k])) == std::lround (pitch + periodTwelfth); };
        if ((i + 1 < notes.size() && notes[i + 1].start - note.end <= periodTouching && heldBy (i + 1))
            || (i >= 2 && before.start - notes[i - 2].end <= periodTouching && heldBy (i - 2)))
            continue;
        // The key comes in here: its partial climbs out of what sounded just before the stretch,
        // where a key ringing on from earlier (a pad's release) only goes on.
        if (! spectra.measure (note.start - 0.5 * periodWindow) || third / measured < periodClimb * spectra.partial (3.0 * hzOfKey (pitch)))
            continue;
        moveNote (note, periodTwelfth);
    }
}
} // namespace vt::audionotes
