#include "analysis/AudioNoteSubRanks.h"

#include "analysis/AudioNoteCurves.h"
#include "analysis/AudioNotePartials.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vt::audionotes
{
namespace
{
/** A partial reaches this share of the strongest of the tracked pitch's lowest four (-20
    dB) where it sounds as a rank... */
constexpr double rankShare = 0.1;
/** ...the partial at twice the key this share (-30 dB)... */
constexpr double doubleOctaveShare = 0.03;
/** ...and stays below this share of it where it is silent (-30 dB)... */
constexpr double gapShare = 0.03;
/** ...and the fifth over the octave, where the double octave is the key, below this share
    (-36 dB): a faint fifth 30 dB down (a percussive registration's) still marks the octave. */
constexpr double silentFifthShare = 0.015;
/** The partials in the gaps (5, 7, 11 and 13 times the tracked pitch) together stay this far
    below the lowest four in power (-20 dB)... */
constexpr double gapBelowLowest = 0.01;
/** ...and the upper ranks' partials between them (6, 8, 10, 12 times) together stand this far
    above the gaps (+18 dB). */
constexpr double ranksAboveGap = 63.0;
/** Where the rank below the key (the tracked pitch's own partial) sounds this share of the
    lowest four's strongest (-14 dB) and lies below C4, a mixture's faint partial in a gap is let
    pass: the ranks stand +15 dB above the gaps. A low reed's weak fundamental stays out, and so
    does a choir higher up whose formants lift every other partial. */
constexpr double soundingSubRank = 0.2;
constexpr double highestSoundingSubRank = 60.0;
constexpr double ranksAboveSoundingGap = 32.0;

double partialPower (double amplitude)
{
    return amplitude * amplitude;
}

/** The semitones the key lies above the tracked pitch where the partials sound ranks an octave
    (or two) above it with the gaps between them silent; 0 where they do not. Where the rank
    below must sound, a note whose tracked pitch is faint (a low reed's, a voice's) is not lifted. */
double subRankLift (const NotePartials& partials, bool rankBelowMustSound = false)
{
    if (! partials.measurable())
        return 0.0;
    const double hz = hzOfKey (partials.pitch());
    if (hz * 14.0 >= partials.top())
        return 0.0;
    const auto at = [&] (double multiple) { return partials.amplitude (multiple * hz); };
    // The gaps first: most notes sound their fifth or seventh partial well above a
    // hundredth of their whole power (the lowest four partials' power is at most twice
    // the mean square), which rules them out after a partial or two.
    const double bound = gapBelowLowest * 2.0 * partialPower (partials.rms());
    const double fifth = at (5.0);
    if (partialPower (fifth) >= bound)
        return 0.0;
    const double seventh = at (7.0);
    if (partialPower (fifth) + partialPower (seventh) >= bound)
        return 0.0;
    const std::array lowest { at (1.0), at (2.0), at (3.0), at (4.0) };
    const double strongest = *std::max_element (lowest.begin(), lowest.end());
    double lowestPower = 0.0;
    for (const double a : lowest)
        lowestPower += partialPower (a);
    if (! (strongest > 0.0) || lowest[1] < rankShare * strongest)
        return 0.0;
    const double gap = partialPower (fifth) + partialPower (seventh) + partialPower (at (11.0)) + partialPower (at (13.0));
    if (gap >= gapBelowLowest * lowestPower)
        return 0.0;
    const double ranks = partialPower (at (6.0)) + partialPower (at (8.0)) + partialPower (at (10.0)) + partialPower (at (12.0));
    const bool soundingBelow = lowest[0] >= soundingSubRank * strongest && partials.pitch() < highestSoundingSubRank;
    if (rankBelowMustSound && ! soundingBelow)
        return 0.0;
    if (ranks < (soundingBelow ? ranksAboveSoundingGap : ranksAboveGap) * gap)
        return 0.0;
    // The key is the octave above, unless the fifth over it (three times the tracked pitch)
    // is silent while the double octave sounds with its fifth and its octave, and the
    // octave's own fifth and seventh partials are silent too.
    const bool doubleOctave = lowest[2] < silentFifthShare * strongest && lowest[3] >= rankShare * strongest
                              && at (6.0) >= rankShare * strongest && at (8.0) >= doubleOctaveShare * strongest
                              && std::max (at (10.0), at (14.0)) < gapShare * strongest;
    return doubleOctave ? 24.0 : 12.0;
}
} // namespace

void liftSubOctaveRanks (std::vector<FoundNote>& notes, const PitchFrames& frames, const AnalysisSignal& signal)
{
    for (auto& n : notes)
    {
        // A short note's release ringing on into the gap or under the next note's attack can
        // blur the ranks its middle sounds: its loud body is heard too. Measured over a few
        // periods, a low reed's or a voice's formants can pass there for ranks over a silent
        // gap, so the body lifts only a note whose rank below the key sounds.
        double semitones = subRankLift (NotePartials (n, frames, signal));
        if (semitones == 0.0)
            semitones = subRankLift (NotePartials (n, frames, signal, NotePartials::Span::body), true);
        if (semitones == 0.0)
            continue;
        moveNote (n, semitones);
    }
}
} // namespace vt::audionotes
