#include "analysis/AudioNoteNeighbourSteps.h"
#include "analysis/AudioNoteCurves.h"
#include "analysis/AudioNotePartials.h"
#include "analysis/AudioShortSpectra.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vt::audionotes
{
namespace
{
/** Short spectra of 90 ms windows, a semitone's partials apart, each 10 ms. */
constexpr double stepWindow = 0.09;
constexpr double stepStride = 0.01;
/** The step comes out of a run: the key before it, a step of the run, is this short at the
    most (seconds). */
constexpr double stepLatest = 0.25;
/** A step lasts this long (seconds)... */
constexpr double stepShortest = 0.06;
/** ...to this long. */
constexpr double stepLongest = 0.15;
/** How far into a note a step is looked for (seconds): the latest start, the longest step. */
constexpr double stepSearched = stepLatest + stepLongest;
/** The neighbour stands this far over the note's key at its loudest in the step (dB)... */
constexpr double neighbourOver = 3.0;
/** ...and this far under it before the step and after it (dB). */
constexpr double neighbourUnder = -3.0;
/** The key held after the step sounds on at least this long (seconds). */
constexpr double keyHeldAfter = 0.25;

/** The power of a key's first eight partials, those that stand clear (25 Hz or more) of the
    keys a semitone either side. */
double clearSeriesPower (const ShortSpectra& spectra, double key, double top)
{
    const double hz = hzOfKey (key);
    double sum = 0.0;
    for (int h = 1; h <= 8 && h * hz < top; ++h)
        if (h * hz * (std::pow (2.0, 1.0 / 12.0) - 1.0) >= 25.0)
        {
            const double a = spectra.partial (h * hz);
            sum += a * a;
        }
    return sum;
}

struct Step
{
    double start, back, key;
};

/** A stretch where the key a semitone off (`side`) outweighs the note's own, between a stretch
    at the note's key and the key held again after it: the step's start is where the balance
    began to climb, its end where it began to fall (a window centred there already holds the
    sound of the key after it). */
std::optional<Step> findStep (const std::vector<double>& times, const std::vector<double>& balance, double noteStart, double noteEnd, double key, int side)
{
    const auto n = balance.size();
    for (size_t i = 1; i < n; ++i)
    {
        if (! (balance[i] > 0.0 && balance[i - 1] <= 0.0))
            continue;
        // Where it climbed from, in the note before the step.
        size_t low = i - 1;
        while (low > 0 && balance[low - 1] <= balance[low])
            --low;
        if (balance[low] > neighbourUnder)
            continue;
        if (times[low] - noteStart > stepLatest)
            return std::nullopt;
        size_t peak = i, j = i;
        while (j < n && balance[j] > 0.0)
        {
            if (balance[j] > balance[peak])
                peak = j;
            ++j;
        }
        if (balance[peak] < neighbourOver || j == n)
            return std::nullopt;
        // The key held again after the step, under the note's key all the way.
        const auto held = static_cast<size_t> (std::lround (keyHeldAfter / stepStride));
        if (times[peak] + keyHeldAfter > noteEnd)
            return std::nullopt;
        bool under = false;
        for (size_t k = j; k < n && k <= peak + held; ++k)
        {
            if (balance[k] > 0.0)
                return std::nullopt;
            under = under || balance[k] <= neighbourUnder;
        }
        if (! under)
            return std::nullopt;
        // Measured on the grid of windows: to within half a stride.
        const double length = times[peak] - times[low];
        if (length < stepShortest - 0.5 * stepStride || length > stepLongest + 0.5 * stepStride)
            return std::nullopt;
        return Step { times[low], times[peak], key + side };
    }
    return std::nullopt;
}
} // namespace

void splitNeighbourSteps (std::vector<FoundNote>& notes, const PitchFrames& frames, const AnalysisSignal& signal)
{
    ShortSpectra spectra (signal, stepWindow);
    const double top = 0.45 * signal.sampleRate;
    std::vector<double> times, up, down;
    std::vector<FoundNote> result;
    result.reserve (notes.size());
    for (auto& note : notes)
    {
        if (note.end - note.start < 0.3 || note.pitches.empty() || note.key != 0.0)
        {
            result.push_back (std::move (note));
            continue;
        }
        const double key = std::round (keyOf (note));
        times.clear();
        up.clear();
        down.clear();
        const double last = std::min (note.end - 0.5 * stepWindow, note.start + stepSearched + keyHeldAfter);
        for (double t = note.start + 0.5 * stepWindow; t <= last; t += stepStride)
        {
            if (! spectra.measure (t))
                continue;
            const double own = clearSeriesPower (spectra, key, top) + 1.0e-12;
            times.push_back (t);
            up.push_back (10.0 * std::log10 ((clearSeriesPower (spectra, key + 1.0, top) + 1.0e-12) / own));
            down.push_back (10.0 * std::log10 ((clearSeriesPower (spectra, key - 1.0, top) + 1.0e-12) / own));
        }
        auto step = findStep (times, up, note.start, note.end, key, 1);
        if (const auto below = findStep (times, down, note.start, note.end, key, -1); below && (! step || below->start < step->start))
            step = below;
        if (! step)
        {
            result.push_back (std::move (note));
            continue;
        }
        // The key held again after the step reads at the note's key.
        FoundNote first = note;
        auto middle = splitNoteAt (first, step->start);
        auto after = middle ? splitNoteAt (*middle, step->back) : std::nullopt;
        if (! after || std::abs (medianOf (after->pitches) - key) > 0.5)
        {
            result.push_back (std::move (note));
            continue;
        }
        middle->key = step->key;
        for (auto* piece : { &first, &*middle, &*after })
        {
            measureFromFrames (*piece, frames);
            result.push_back (std::move (*piece));
        }
    }
    notes = std::move (result);
}
} // namespace vt::audionotes
