#include "analysis/AudioNoteHollowOctaves.h"

#include "analysis/AudioNoteCurves.h"
#include "analysis/AudioNotePartials.h"

#include <algorithm>
#include <cmath>

namespace vt::audionotes
{
namespace
{
/** The tracked pitch's own octave stays below this share of it (-13 dB) and its twelfth below
    this one (-20 dB)... */
constexpr double faintOvertone = 0.22;
constexpr double faintTwelfth = 0.1;
/** ...while the partial at half of it sounds within this band (-26 to -16.5 dB: a reed's
    fundamental under its formant; a flute's breath or a room sits lower, a tone whose key is
    the tracked pitch with a louder undertone higher)... */
constexpr double lowestHalf = 0.05, highestHalf = 0.15;
/** ...and the octave below's odd partials over it sound too, at 1.5 times (-27 dB) and 2.5
    times (-36 dB: a high oboe's upper partials fade fast) the tracked pitch: a bass's series
    that stops at 1.5 times is no reed's. */
constexpr double soundingOddHalf = 0.045;
constexpr double soundingUpperHalf = 0.016;
} // namespace

void lowerHollowOctaves (std::vector<FoundNote>& notes, const PitchFrames& frames, const AnalysisSignal& signal)
{
    for (auto& n : notes)
    {
        const NotePartials partials (n, frames, signal);
        if (! partials.measurable())
            continue;
        const double hz = hzOfKey (partials.pitch());
        if (hz * 3.5 >= partials.top())
            continue;
        const auto at = [&] (double multiple) { return partials.amplitude (multiple * hz); };
        const double own = at (1.0);
        if (! (own > 0.0) || at (2.0) >= faintOvertone * own || at (3.0) >= faintTwelfth * own)
            continue;
        const double half = at (0.5), oddHalf = at (1.5);
        if (half < lowestHalf * own || half >= highestHalf * own || oddHalf < soundingOddHalf * own || at (2.5) < soundingUpperHalf * own)
            continue;
        moveNote (n, -12.0);
    }
}
} // namespace vt::audionotes
