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
/** A low tone's own odd partials under a louder octave: its third sounds within this share of
    the strongest of its lowest four (-26 dB), and its fifth fades from the third no further
    than this share (-28 dB), as a series thins out, while its fundamental sounds no more than
    this factor (+5 dB) over its octave. A registration's ranks sound the third (the fifth's
    rank) and then fall silent at a cliff 35 dB and more deep; where the cliff is shallower (a
    percussive organ's, whose short notes blur their neighbours' releases into the gaps), the
    rank below the key that the tracker follows sounds 7 dB and more over the key's own. */
constexpr double oddThirdShare = 0.05, oddFifthUnderThird = 0.04, fundamentalOverOctave = 1.78;
/** A short note this close after or before a lifted note (s) plays on the same registration... */
constexpr double registrationGap = 0.15, shortPlayedNote = 0.25;
/** ...where, blurred by its neighbours' attacks and releases, it still sounds the registration's
    shape: the tracked pitch's own rank sounding (-14 dB under the strongest of its lowest four),
    and the key's series (2, 4, 6, 8 times the tracked pitch) this far above the partials the
    tracked pitch adds between them (3, 5, 7 times) in power (+10 dB). A real low tone sounds
    its odd partials about as loud as its even ones; a clarinet's are louder. */
constexpr double keySeriesAboveOdd = 10.0;
/** Or where its lowest four partials each lie within this factor (6 dB) of the lifted note's,
    both relative to their strongest, while the partials at 5 and 7 times stay below this share
    of it (-20 dB): the registration's shape, fifth rank and all. */
constexpr double shapeTolerance = 2.0, quietBetweenRanks = 0.1;

/** The partials at 1, 2, 3 and 4 times the tracked pitch relative to the strongest of them, and
    whether those at 5 and 7 times stay quiet; all zero where they cannot be measured. */
struct RankShape
{
    std::array<double, 4> lowest {};
    bool quietGaps = false;
};

RankShape rankShapeOf (const NotePartials& partials)
{
    RankShape shape;
    if (! partials.measurable())
        return shape;
    const double hz = hzOfKey (partials.pitch());
    if (hz * 7.5 >= partials.top())
        return shape;
    for (size_t m = 0; m < shape.lowest.size(); ++m)
        shape.lowest[m] = partials.amplitude (static_cast<double> (m + 1) * hz);
    const double strongest = *std::max_element (shape.lowest.begin(), shape.lowest.end());
    if (! (strongest > 0.0))
        return {};
    for (auto& a : shape.lowest)
        a /= strongest;
    shape.quietGaps = std::max (partials.amplitude (5.0 * hz), partials.amplitude (7.0 * hz)) < quietBetweenRanks * strongest;
    return shape;
}

bool matchesRegistration (const RankShape& played, const RankShape& lifted)
{
    if (! played.quietGaps || ! (lifted.lowest[0] > 0.0))
        return false;
    for (size_t m = 0; m < played.lowest.size(); ++m)
        if (! (played.lowest[m] * shapeTolerance >= lifted.lowest[m] && lifted.lowest[m] * shapeTolerance >= played.lowest[m]))
            return false;
    return true;
}

double partialPower (double amplitude)
{
    return amplitude * amplitude;
}

/** Whether the tracked pitch's third and fifth partials sound as a series's odd partials do
    under an octave as loud as its fundamental or louder: the tone repeats at the tracked pitch
    itself (a steel drum's or a mallet's low key), whatever its even partials do. */
bool soundsOddSeries (double first, double second, double third, double fifth, double strongest)
{
    return first <= fundamentalOverOctave * second && third >= oddThirdShare * strongest && fifth >= oddFifthUnderThird * third;
}

bool soundsOddSeriesAt (const NotePartials& partials)
{
    if (! partials.measurable())
        return false;
    const double hz = hzOfKey (partials.pitch());
    if (hz * 5.5 >= partials.top())
        return false;
    const auto at = [&] (double multiple) { return partials.amplitude (multiple * hz); };
    return soundsOddSeries (at (1.0), at (2.0), at (3.0), at (5.0), std::max ({ at (1.0), at (2.0), at (3.0), at (4.0) }));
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
    // From C4 up a rank below the key is a quiet register under the key's own: where the key's
    // rank sounds 14 dB under it, the tracked pitch is a nearly pure tone's own key.
    const double keyRankShare = partials.pitch() < highestSoundingSubRank ? rankShare : soundingSubRank;
    if (! (strongest > 0.0) || lowest[1] < keyRankShare * strongest || soundsOddSeries (lowest[0], lowest[1], lowest[2], fifth, strongest))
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
    // octave's own fifth and seventh partials are silent too. A low registration's upper
    // ranks fade: the double octave's fifth sounds within 14 dB of the double octave itself.
    const double doubleOctavesFifth = at (6.0);
    const bool doubleOctave = lowest[2] < silentFifthShare * strongest && lowest[3] >= rankShare * strongest
                              && (doubleOctavesFifth >= rankShare * strongest || doubleOctavesFifth >= soundingSubRank * lowest[3])
                              && at (8.0) >= doubleOctaveShare * strongest
                              && std::max (at (10.0), at (14.0)) < gapShare * strongest;
    return doubleOctave ? 24.0 : 12.0;
}

/** Whether a short note's partials keep the shape of a registration an octave below the key. */
bool keepsSubRankShape (const NotePartials& partials)
{
    if (! partials.measurable() || partials.pitch() >= highestSoundingSubRank)
        return false;
    const double hz = hzOfKey (partials.pitch());
    if (hz * 8.5 >= partials.top())
        return false;
    const auto at = [&] (double multiple) { return partials.amplitude (multiple * hz); };
    const double own = at (1.0), strongest = std::max ({ own, at (2.0), at (3.0), at (4.0) });
    if (! (strongest > 0.0) || own < soundingSubRank * strongest)
        return false;
    const double keySeries = partialPower (at (2.0)) + partialPower (at (4.0)) + partialPower (at (6.0)) + partialPower (at (8.0));
    const double between = partialPower (at (3.0)) + partialPower (at (5.0)) + partialPower (at (7.0));
    return keySeries > keySeriesAboveOdd * between;
}
} // namespace

void liftSubOctaveRanks (std::vector<FoundNote>& notes, const PitchFrames& frames, const AnalysisSignal& signal)
{
    std::vector<bool> lifted (notes.size());
    std::vector<RankShape> shapes (notes.size());
    for (size_t i = 0; i < notes.size(); ++i)
    {
        auto& n = notes[i];
        // A short note's release ringing on into the gap or under the next note's attack can
        // blur the ranks its middle sounds: its loud body is heard too. Measured over a few
        // periods, a low reed's or a voice's formants can pass there for ranks over a silent
        // gap, so the body lifts only a note whose rank below the key sounds.
        double semitones = subRankLift (NotePartials (n, frames, signal));
        if (semitones == 0.0)
            semitones = subRankLift (NotePartials (n, frames, signal, NotePartials::Span::body), true);
        if (semitones == 0.0)
            continue;
        if (semitones == 12.0)
            shapes[i] = rankShapeOf (NotePartials (n, frames, signal));
        moveNote (n, semitones);
        lifted[i] = semitones == 12.0;
    }
    // A short note played on beside a lifted one, whose windows take in its neighbours' attacks
    // and releases and blur the gaps, moves up with it where it still keeps the shape.
    const auto besideLifted = [&] (size_t i, const NotePartials& partials) {
        const auto beside = [&] (size_t j) {
            return lifted[j] && std::max (notes[i].start, notes[j].start) - std::min (notes[i].end, notes[j].end) < registrationGap;
        };
        if (! (i > 0 && beside (i - 1)) && ! (i + 1 < notes.size() && beside (i + 1)))
            return false;
        if (soundsOddSeriesAt (partials))
            return false;
        if (keepsSubRankShape (partials))
            return true;
        if (! partials.measurable() || partials.pitch() >= highestSoundingSubRank)
            return false;
        const auto shape = rankShapeOf (partials);
        return (i > 0 && beside (i - 1) && matchesRegistration (shape, shapes[i - 1]))
               || (i + 1 < notes.size() && beside (i + 1) && matchesRegistration (shape, shapes[i + 1]));
    };
    for (bool grew = true; grew;)
    {
        grew = false;
        for (size_t i = 0; i < notes.size(); ++i)
        {
            auto& n = notes[i];
            if (lifted[i] || ! (n.end - n.start < shortPlayedNote))
                continue;
            const NotePartials partials (n, frames, signal);
            if (! besideLifted (i, partials))
                continue;
            shapes[i] = rankShapeOf (partials);
            moveNote (n, 12.0);
            lifted[i] = grew = true;
        }
    }
}
} // namespace vt::audionotes
