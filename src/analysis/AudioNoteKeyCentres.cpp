#include "analysis/AudioNoteKeyCentres.h"

#include "analysis/AudioNoteCurves.h"
#include "analysis/AudioNotePartials.h"

#include <cmath>

namespace vt::audionotes
{
namespace
{
/** A tracked pitch this far or less from the middle between two keys (semitones) reads either. */
constexpr double betweenKeys = 0.3;
/** The harmonics weighed: the higher ones tell two keys a semitone apart in a short window. */
constexpr int harmonics = 6;
/** The other key's harmonics must sound this much louder in sum (+3 dB) to take the note. */
constexpr double louder = 1.41;
/** A note whose tracked pitch mostly lies this far or more from its key (semitones) was bent or
    glided away from it: its middle sounds another pitch, whose harmonics tell nothing of its key. */
constexpr double bentAway = 0.5;
} // namespace

void centreEnsembleKeys (std::vector<FoundNote>& notes, const PitchFrames& frames, const AnalysisSignal& signal)
{
    for (auto& n : notes)
    {
        const double tracked = keyOf (n);
        const double below = std::floor (tracked);
        if (std::abs (tracked - below - 0.5) > betweenKeys || std::abs (medianOf (n.pitches) - tracked) >= bentAway)
            continue;
        const NotePartials partials (n, frames, signal);
        if (! partials.measurable())
            continue;
        const auto series = [&] (double key) {
            double sum = 0.0;
            for (int h = 1; h <= harmonics && h * hzOfKey (key + 1.0) < partials.top(); ++h)
                sum += partials.amplitude (h * hzOfKey (key));
            return sum;
        };
        const double lower = series (below), upper = series (below + 1.0);
        const double rounded = std::round (tracked);
        const double other = rounded > below ? below : below + 1.0;
        const double own = rounded > below ? upper : lower, theirs = rounded > below ? lower : upper;
        if (theirs > louder * own)
            n.key = other;
    }
}
} // namespace vt::audionotes
