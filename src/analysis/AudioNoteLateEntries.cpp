#include "analysis/AudioNoteLateEntries.h"

#include "analysis/AudioNoteCurves.h"
#include "analysis/AudioNotePartials.h"
#include "analysis/RadixTwoFft.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vt::audionotes
{
namespace
{
/** Window of the short spectra and the step between their centres (s). */
constexpr double entryWindow = 0.09, entryStep = 0.0115;
/** How far back from the heard change the search goes (s). */
constexpr double entryLookBack = 0.1;
/** Notes that touch: the next starts within this of the one before's end (s). */
constexpr double entryTouching = 0.03;
/** The lowest key searched (MIDI) and the widest step (semitones). */
constexpr double entryLowest = 55.0;
constexpr double entryWidest = 7.0;
/** The note before keeps at least this much (s). */
constexpr double entryShortestBefore = 0.06;
/** The partials weighed for each key, and how near (semitones) another key's partial counts as shared. */
constexpr int entryPartials = 4;
constexpr double entryShared = 0.5;
/** Back from the change, each window's partials below this share of the next still climb. */
constexpr double entryClimbing = 0.9;
/** The climb from its foot to the change, at the least (dB): a shallower rise is the new key's
    partials stirring in the note before's own sound, not its entry. */
constexpr double entryClimbDb = 15.0;

/** Magnitude spectra of Hann windows anywhere in the signal; allocates once. */
class EntrySpectra
{
public:
    explicit EntrySpectra (const AnalysisSignal& s) : signal (s), size (sizeFor (s.sampleRate)), fft (size)
    {
        re.resize (static_cast<size_t> (size));
        im.resize (static_cast<size_t> (size));
        window.resize (static_cast<size_t> (size));
        magnitude.resize (static_cast<size_t> (size / 2));
        length = std::min (size, static_cast<int> (std::lround (entryWindow * s.sampleRate)));
        for (int i = 0; i < length; ++i)
            window[static_cast<size_t> (i)] = static_cast<float> (0.5 - 0.5 * std::cos (2.0 * std::numbers::pi * (i + 0.5) / length));
    }

    bool measure (double seconds)
    {
        const auto first = static_cast<long> (std::lround (seconds * signal.sampleRate)) - length / 2;
        if (first < 0 || first + length > static_cast<long> (signal.samples.size()))
            return false;
        std::fill (re.begin(), re.end(), 0.0f);
        std::fill (im.begin(), im.end(), 0.0f);
        for (int i = 0; i < length; ++i)
            re[static_cast<size_t> (i)] = window[static_cast<size_t> (i)] * signal.samples[static_cast<size_t> (first + i)];
        fft.perform (re.data(), im.data());
        for (size_t k = 0; k < magnitude.size(); ++k)
            magnitude[k] = std::hypot (re[k], im[k]);
        return true;
    }

    /** The strongest bin within a quarter tone of `hz`. */
    double partial (double hz) const
    {
        const double binHz = signal.sampleRate / size;
        const double spread = hz * (std::pow (2.0, 0.5 / 12.0) - 1.0);
        const int lo = std::max (1, static_cast<int> (std::floor ((hz - spread) / binHz)));
        const int hi = std::min (static_cast<int> (magnitude.size()) - 1, static_cast<int> (std::ceil ((hz + spread) / binHz)));
        double best = 0.0;
        for (int k = lo; k <= hi; ++k)
            best = std::max (best, static_cast<double> (magnitude[static_cast<size_t> (k)]));
        return best;
    }

private:
    static int sizeFor (double rate)
    {
        int n = 256;
        while (n < entryWindow * rate)
            n *= 2;
        return n;
    }

    const AnalysisSignal& signal;
    int size, length = 0;
    RadixTwoFft fft;
    std::vector<float> re, im, window, magnitude;
};

/** The mean amplitude of the first partials of `key` that `other` does not sound; 0 where fewer than two. */
double seriesClearOf (const EntrySpectra& spectra, double key, double other)
{
    double sum = 0.0;
    int count = 0;
    for (int h = 1; h <= entryPartials; ++h)
    {
        const double ratio = h * hzOfKey (key) / hzOfKey (other);
        const double nearest = std::max (1.0, std::round (ratio));
        if (std::abs (12.0 * std::log2 (ratio / nearest)) < entryShared)
            continue;
        sum += spectra.partial (h * hzOfKey (key));
        ++count;
    }
    return count >= 2 ? sum / count : 0.0;
}
} // namespace

void drawBackLateEntries (std::vector<FoundNote>& notes, const AnalysisSignal& signal)
{
    if (notes.size() < 2 || ! (signal.sampleRate > 0.0))
        return;
    EntrySpectra spectra (signal);
    for (size_t i = 1; i < notes.size(); ++i)
    {
        auto& before = notes[i - 1];
        auto& note = notes[i];
        if (before.pitches.empty() || note.pitches.empty() || note.start - before.end > entryTouching || note.start < before.end - entryTouching)
            continue;
        const double oldKey = std::round (keyOf (before)), newKey = std::round (keyOf (note));
        const double step = std::abs (newKey - oldKey);
        if (oldKey < entryLowest || newKey < entryLowest || step < 1.0 || step > entryWidest)
            continue;
        const double earliest = std::max (note.start - entryLookBack, before.start + entryShortestBefore);
        // The new key's own partials climb out of their floor: follow the climb back to its foot.
        if (! spectra.measure (note.start))
            continue;
        const double top = seriesClearOf (spectra, newKey, oldKey);
        double foot = top, footTime = note.start;
        for (double t = note.start - entryStep; t >= earliest; t -= entryStep)
        {
            if (! spectra.measure (t))
                break;
            const double fresh = seriesClearOf (spectra, newKey, oldKey);
            if (! (fresh < entryClimbing * foot))
                break;
            foot = fresh;
            footTime = t;
        }
        if (! (top > 0.0) || 20.0 * std::log10 (top / std::max (foot, 1.0e-12)) < entryClimbDb)
            continue;
        // Seen through the window, even an abrupt change climbs from a foot up to half a window
        // and a step before it: only a foot further back shows the new key entering earlier,
        // where the window centred half a window before the entry first hears it.
        if (note.start - footTime < 0.5 * entryWindow + 1.5 * entryStep)
            continue;
        const double from = footTime + 0.5 * entryWindow;
        if (from < before.start + entryShortestBefore)
            continue;
        // The note before ends where the change now lies; the frames between read the new key.
        std::vector<double> times, pitches;
        for (size_t k = 0; k < before.times.size(); ++k)
            if (before.times[k] >= from && (note.times.empty() || before.times[k] < note.times.front()))
            {
                times.push_back (before.times[k]);
                pitches.push_back (newKey);
            }
        const auto keep = static_cast<size_t> (std::count_if (before.times.begin(), before.times.end(), [&] (double t) { return t < from; }));
        if (keep == 0)
            continue;
        before.times.resize (keep);
        before.pitches.resize (keep);
        before.end = from;
        note.times.insert (note.times.begin(), times.begin(), times.end());
        note.pitches.insert (note.pitches.begin(), pitches.begin(), pitches.end());
        note.start = from;
    }
}
} // namespace vt::audionotes
