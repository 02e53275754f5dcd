#include "analysis/AudioNoteCommonPeriods.h"

#include "analysis/AudioNoteCurves.h"
#include "analysis/AudioNotePartials.h"
#include "analysis/AudioShortSpectra.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace vt::audionotes
{
namespace
{
/** Window of the short spectra and the step between their centres (s). */
constexpr double periodWindow = 0.09, periodStep = 0.023;
/** The shortest note weighed (s), and how near the note before ends (s): the tracker may lose
    the period for a while where the two keys beat before it settles on the one they share. */
constexpr double shortestWeighed = 0.12, periodTouching = 0.25;
/** The note's own lowest partial and the one at twice its pitch stay this share of the partial
    at three times it at the most (-20 dB, -12 dB). */
constexpr double periodOwnShare = 0.1, periodOctaveShare = 0.25;
/** The new key's partial climbs this many times over (6 dB) from just before the note, or before
    the note before stopped being heard if that is earlier. */
constexpr double periodClimb = 2.0;
/** The lower octave's partial, back under the stretch, outweighs the fifth's this long (s) after
    climbing this many times over its floor in the stretch (10 dB); the stretch is cut where it
    climbed this share of the way (in dB), and neither piece is shorter than shortestPiece (s). */
constexpr double periodReturnHolds = 0.12, periodReturnClimb = 3.16, periodReturnShare = 0.25, shortestPiece = 0.06;
/** The multiples of the shared period the new key may sound at: a fifth under the octave over
    the period's, a third over the double octave, a fourth under it. */
constexpr int periodFifth = 3, periodThird = 5, periodFourth = 3;
} // namespace

void hearKeysAtCommonPeriods (std::vector<FoundNote>& notes, const AnalysisSignal& signal, const std::function<void (std::size_t)>& inserted)
{
    if (notes.size() < 2 || ! (signal.sampleRate > 0.0))
        return;
    const double top = std::min (5000.0, 0.45 * signal.sampleRate);
    ShortSpectra spectra (signal, periodWindow);
    struct Step
    {
        double time = 0.0;
        std::array<double, 6> partials {};
    };
    std::vector<Step> steps;
    const auto held = static_cast<size_t> (std::ceil (periodReturnHolds / periodStep));
    for (size_t i = 1; i < notes.size(); ++i)
    {
        auto& note = notes[i];
        const auto& before = notes[i - 1];
        if (note.pitches.empty() || before.pitches.empty() || note.end - note.start < shortestWeighed || note.start - before.end > periodTouching)
            continue;
        const double pitch = medianOf (note.pitches), above = medianOf (before.pitches) - pitch;
        if (! (pitch > 0.0) || (std::abs (above - 12.0) >= 0.5 && std::abs (above - 24.0) >= 0.5) || 6.0 * hzOfKey (pitch) >= top)
            continue;
        steps.clear();
        for (double t = note.start + 0.5 * periodWindow; t <= note.end - 0.5 * periodWindow; t += periodStep)
        {
            if (! spectra.measure (t))
                continue;
            Step step { t, {} };
            for (size_t m = 0; m < step.partials.size(); ++m)
                step.partials[m] = spectra.partial (static_cast<double> (m + 1) * hzOfKey (pitch));
            steps.push_back (step);
        }
        // The note's lower octave may come back under the stretch, the tracker still on the
        // period: its partial outweighs the fifth's for a while after climbing out of its floor.
        size_t back = steps.size();
        for (size_t k = 1; k < steps.size() && back == steps.size();)
        {
            size_t last = k;
            while (last < steps.size() && steps[last].partials[1] >= steps[last].partials[2])
                ++last;
            if (last - k >= held)
            {
                double floor = steps[0].partials[1], peak = 0.0;
                for (size_t j = 0; j < k; ++j)
                    floor = std::min (floor, steps[j].partials[1]);
                for (size_t j = k; j < last; ++j)
                    peak = std::max (peak, steps[j].partials[1]);
                if (peak >= periodReturnClimb * floor)
                    back = k;
            }
            k = last + 1;
        }
        std::array<double, 6> partials {};
        for (size_t k = 0; k < back; ++k)
            for (size_t m = 0; m < partials.size(); ++m)
                partials[m] += steps[k].partials[m];
        if (back == 0)
            continue;
        // The new key's lowest partial, at three times the period, outweighs every other; or,
        // under a note two octaves up (sounding four times the period), at five times it through
        // the whole note, it outweighs the ones at three and six times, and the ringing note's
        // stays within 12 dB of it; or, under that note still sounding loud, at three times it
        // through the whole note, it outweighs the one at five times (neither key's), and the
        // ringing note's sounds no more than 12 dB under it and 20 dB over it.
        const auto partialAt = [&partials] (int multiple) { return partials[static_cast<size_t> (multiple - 1)]; };
        const auto faintUnder = [&] (double heard) { return heard > 0.0 && partialAt (1) <= periodOwnShare * heard && partialAt (2) <= periodOctaveShare * heard; };
        const double fifth = partialAt (periodFifth), third = partialAt (periodThird), fourth = partialAt (periodFourth);
        int multiple = 0;
        if (faintUnder (fifth) && *std::max_element (partials.begin(), partials.end()) <= fifth)
            multiple = periodFifth;
        else if (back == steps.size() && std::abs (above - 24.0) < 0.5 && faintUnder (third) && partialAt (3) <= periodOctaveShare * third && partialAt (6) <= third
                 && partialAt (4) * periodOctaveShare <= third)
            multiple = periodThird;
        else if (back == steps.size() && std::abs (above - 24.0) < 0.5 && faintUnder (fourth) && partialAt (5) <= periodOctaveShare * fourth
                 && partialAt (4) >= periodOctaveShare * fourth && partialAt (4) * periodOwnShare <= fourth)
            multiple = periodFourth;
        if (multiple == 0)
            continue;
        const double heard = partialAt (multiple), semitones = 12.0 * std::log2 (static_cast<double> (multiple));
        // Where the note after is that key, the stretch is its start, heard under the note
        // before; where the note just before the ringing one was, that note rings on under both.
        const auto heldBy = [&] (size_t k) { return ! notes[k].pitches.empty() && std::lround (keyOf (notes[k])) == std::lround (pitch + semitones); };
        if ((back == steps.size() && i + 1 < notes.size() && notes[i + 1].start - note.end <= periodTouching && heldBy (i + 1))
            || (i >= 2 && before.start - notes[i - 2].end <= periodTouching && heldBy (i - 2)))
            continue;
        // The key comes in here: its partial climbs out of what sounded just before the stretch
        // (before the note before was lost, where the tracker lost it first), where a key ringing
        // on from earlier (a pad's release) only goes on.
        if (! spectra.measure (std::min (note.start, before.end) - 0.5 * periodWindow)
            || heard / static_cast<double> (back) < periodClimb * spectra.partial (multiple * hzOfKey (pitch)))
            continue;
        double cut = note.end;
        if (back < steps.size())
        {
            // The lower octave comes in where its partial has climbed a quarter of the way (in
            // decibels) from its floor to its loudest.
            size_t foot = 0;
            for (size_t k = 1; k < back; ++k)
                if (steps[k].partials[1] < steps[foot].partials[1])
                    foot = k;
            double peak = 0.0;
            for (size_t k = back; k < std::min (steps.size(), back + held); ++k)
                peak = std::max (peak, steps[k].partials[1]);
            const double climbed = steps[foot].partials[1] * std::pow (peak / steps[foot].partials[1], periodReturnShare);
            size_t at = foot;
            while (at < back && steps[at].partials[1] < climbed)
                ++at;
            cut = steps[at].time;
        }
        if (cut - note.start < shortestPiece || note.end - cut < shortestPiece)
            cut = note.end;
        if (cut < note.end)
        {
            auto rest = splitNoteAt (note, cut);
            if (! rest)
                cut = note.end;
            else
            {
                moveNote (*rest, 12.0);
                moveNote (note, semitones);
                notes.insert (notes.begin() + static_cast<long> (i + 1), std::move (*rest));
                if (inserted)
                    inserted (i + 1);
                ++i;
                continue;
            }
        }
        moveNote (note, semitones);
    }
}
} // namespace vt::audionotes
