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
/** The shortest note weighed (s), and how near the note before ends (s). */
constexpr double shortestWeighed = 0.15, periodTouching = 0.05;
/** The note's own lowest partial and the one at twice its pitch stay this share of the partial
    at three times it at the most (-20 dB, -12 dB). */
constexpr double periodOwnShare = 0.1, periodOctaveShare = 0.25;
/** The partial at three times the pitch climbs this many times over (6 dB) from just before the note. */
constexpr double periodClimb = 2.0;
/** The lower octave's partial, back under the stretch, outweighs the fifth's this long (s) after
    climbing this many times over its floor in the stretch (10 dB); the stretch is cut where it
    climbed this share of the way (in dB), and neither piece is shorter than shortestPiece (s). */
constexpr double periodReturnHolds = 0.12, periodReturnClimb = 3.16, periodReturnShare = 0.25, shortestPiece = 0.06;
/** Semitones from a pitch to three times it. */
const double periodTwelfth = 12.0 * std::log2 (3.0);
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
        const double third = partials[2];
        if (! (third > 0.0) || *std::max_element (partials.begin(), partials.end()) > third || partials[0] > periodOwnShare * third || partials[1] > periodOctaveShare * third)
            continue;
        // Where the note after is that key, the stretch is its start, heard under the note
        // before; where the note just before the ringing one was, that note rings on under both.
        const auto heldBy = [&] (size_t k) { return ! notes[k].pitches.empty() && std::lround (keyOf (notes[k])) == std::lround (pitch + periodTwelfth); };
        if ((back == steps.size() && i + 1 < notes.size() && notes[i + 1].start - note.end <= periodTouching && heldBy (i + 1))
            || (i >= 2 && before.start - notes[i - 2].end <= periodTouching && heldBy (i - 2)))
            continue;
        // The key comes in here: its partial climbs out of what sounded just before the stretch,
        // where a key ringing on from earlier (a pad's release) only goes on.
        if (! spectra.measure (note.start - 0.5 * periodWindow) || third / static_cast<double> (back) < periodClimb * spectra.partial (3.0 * hzOfKey (pitch)))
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
            FoundNote rest = note;
            rest.start = cut;
            rest.times.clear();
            rest.pitches.clear();
            for (size_t k = 0; k < note.times.size(); ++k)
                if (note.times[k] >= cut)
                {
                    rest.times.push_back (note.times[k]);
                    rest.pitches.push_back (note.pitches[k]);
                }
            const auto keep = static_cast<size_t> (std::count_if (note.times.begin(), note.times.end(), [cut] (double t) { return t < cut; }));
            if (rest.times.empty() || keep == 0)
                cut = note.end;
            else
            {
                note.times.resize (keep);
                note.pitches.resize (keep);
                note.end = cut;
                moveNote (rest, 12.0);
                moveNote (note, periodTwelfth);
                notes.insert (notes.begin() + static_cast<long> (i + 1), std::move (rest));
                if (inserted)
                    inserted (i + 1);
                ++i;
                continue;
            }
        }
        moveNote (note, periodTwelfth);
    }
}
} // namespace vt::audionotes
