#include "analysis/AudioNoteRisingSeries.h"

#include "analysis/AudioNoteCurves.h"
#include "analysis/AudioNotePartials.h"
#include "analysis/AudioShortSpectra.h"

#include <algorithm>
#include <cmath>

namespace vt::audionotes
{
namespace
{
/** Window and step of the short spectra (seconds). */
constexpr double spectrumWindow = 0.09, spectrumStep = 0.023;
/** Notes shorter than this are not searched (s), nor notes keyed below this (MIDI): a low
    note's neighbouring keys lie too close together for the window to tell apart. */
constexpr double shortestSearched = 0.25, lowestSearched = 55.0;
/** The widest step to a new key (semitones). */
constexpr int widestNewKey = 7;
/** The partials weighed for each series, and how near (semitones) a partial of another series
    counts as shared. */
constexpr int weighedPartials = 4;
constexpr double sharedRange = 0.5;
/** How far the balance and the new series itself climb (dB), and for how long the new series
    must then outweigh the note's own (s). */
constexpr double climbDb = 10.0, outweighs = 0.12;
/** The note's first moments, in steps, over whose loudest the new series must climb. */
constexpr int firstSteps = 3;
/** A series fainter than this under the spectrum's strongest peak is not heard (dB). */
constexpr double audibleDb = -30.0;
/** The tracked pitch stays this close to the note's key or the new one (semitones). */
constexpr double steadyRange = 0.5;
/** How far past a note's end into an unvoiced gap the search goes (s). */
constexpr double longestGap = 0.8;
/** The cut lies where the balance climbed this share of its climb (in dB). */
constexpr double climbShare = 0.25;
/** A key whose lowest partial sounds under this share of the one at twice its pitch (-20 dB) is
    hollow. */
constexpr double hollowShare = 0.1;
/** Neither piece of a cut note is shorter than this (s). */
constexpr double shortestPiece = 0.06;

/** True where partial `h` of `key` lies near a partial of `other`. */
bool sharedWith (double key, int h, double other)
{
    const double ratio = h * hzOfKey (key) / hzOfKey (other);
    const double nearest = std::max (1.0, std::round (ratio));
    return std::abs (12.0 * std::log2 (ratio / nearest)) < sharedRange;
}

/** The mean amplitude of the partials of `key` among its first few that `other` does not
    sound; `count` of them. */
double ownSeries (const ShortSpectra& spectra, double key, double other, int& count)
{
    double sum = 0.0;
    count = 0;
    for (int h = 1; h <= weighedPartials; ++h)
        if (! sharedWith (key, h, other))
        {
            sum += spectra.partial (h * hzOfKey (key));
            ++count;
        }
    return count > 0 ? sum / count : 0.0;
}

/** The period two keys share, where their frequencies stand in a ratio of small whole numbers
    (a fifth, a fourth, an octave and such), as a key (MIDI); 0 where they share none. */
double sharedPeriod (double key, double other)
{
    for (int q = 1; q <= 4; ++q)
        for (int r = 1; r <= 4; ++r)
            if (std::abs (other - key - 12.0 * std::log2 (static_cast<double> (r) / q)) < sharedRange)
                return key - 12.0 * std::log2 (static_cast<double> (q));
    return 0.0;
}

double decibelsOver (double a, double b)
{
    return 20.0 * std::log10 ((a + 1.0e-12) / (b + 1.0e-12));
}

/** One step of the search: each candidate key's own series and the note's own beside it. */
struct SeriesStep
{
    double time = 0.0, strongest = 0.0;
    std::vector<double> candidate, note;
    std::vector<char> hollow; ///< each candidate's own lowest partial far under its octave's
};

/** The piece of `note` from `cut` on at `key`, running on to `end` where that lies past the note. */
FoundNote pieceFrom (const FoundNote& note, double cut, double end, double key, const PitchFrames& frames)
{
    FoundNote piece;
    piece.start = cut;
    piece.end = std::max (note.end, end);
    const auto add = [&] (double time, double pitch) {
        piece.times.push_back (time);
        piece.pitches.push_back (pitch);
    };
    // The tracker held the note before: its frames here read the new key.
    for (size_t i = 0; i < note.times.size(); ++i)
        if (note.times[i] >= cut)
            add (note.times[i], std::abs (note.pitches[i] - key) < steadyRange ? note.pitches[i] : key);
    for (int f = static_cast<int> (std::ceil (note.end / frames.secondsPerFrame)); f < frames.size() && frames.secondsAt (f) < piece.end; ++f)
        if (piece.times.empty() || frames.secondsAt (f) > piece.times.back())
            add (frames.secondsAt (f), key);
    measureFromFrames (piece, frames);
    return piece;
}

void cutAt (FoundNote& note, double cut)
{
    while (! note.times.empty() && note.times.back() >= cut)
    {
        note.times.pop_back();
        note.pitches.pop_back();
    }
    note.end = std::min (note.end, cut);
}
} // namespace

void splitRisingSeries (std::vector<FoundNote>& notes, const PitchFrames& frames, const AnalysisSignal& signal)
{
    if (notes.empty() || ! (signal.sampleRate > 0.0) || frames.size() == 0 || ! (frames.secondsPerFrame > 0.0))
        return;
    ShortSpectra spectra (signal, spectrumWindow);
    constexpr int candidates = 2 * widestNewKey + 1;
    const int held = static_cast<int> (std::ceil (outweighs / spectrumStep));
    std::vector<FoundNote> out;
    std::vector<SeriesStep> steps;
    for (size_t index = 0; index < notes.size(); ++index)
    {
        auto& note = notes[index];
        const double own = note.pitches.empty() ? 0.0 : std::round (keyOf (note));
        if (note.end - note.start < shortestSearched || own < lowestSearched)
        {
            out.push_back (std::move (note));
            continue;
        }
        const double searchEnd = std::min (index + 1 < notes.size() ? notes[index + 1].start : note.end + longestGap, note.end + longestGap);
        steps.clear();
        for (double t = note.start + 0.5 * spectrumWindow; t <= searchEnd; t += spectrumStep)
        {
            if (! spectra.measure (t))
                continue;
            SeriesStep step { t, spectra.strongest(), std::vector<double> (candidates, 0.0), std::vector<double> (candidates, 0.0), std::vector<char> (candidates, 0) };
            for (int c = 0; c < candidates; ++c)
            {
                const double key = own - widestNewKey + c;
                int count = 0, noteCount = 0;
                const double series = ownSeries (spectra, key, own, count);
                step.note[static_cast<size_t> (c)] = ownSeries (spectra, own, key, noteCount);
                if (key != own && count >= 2 && noteCount >= 1 && ! sharedWith (key, 1, own))
                    step.candidate[static_cast<size_t> (c)] = series;
                step.hollow[static_cast<size_t> (c)] = spectra.partial (hzOfKey (key)) < hollowShare * spectra.partial (2.0 * hzOfKey (key)) ? 1 : 0;
            }
            steps.push_back (std::move (step));
        }
        const int count = static_cast<int> (steps.size());
        int cutStep = -1;
        double cutKey = 0.0, cutEnd = 0.0;
        for (int s = 1; s < count && cutStep < 0; ++s)
        {
            // The key whose series stands over the note's own the most here.
            int best = -1;
            double bestOver = 0.0;
            for (int c = 0; c < candidates; ++c)
            {
                const double series = steps[static_cast<size_t> (s)].candidate[static_cast<size_t> (c)];
                const double over = decibelsOver (series, steps[static_cast<size_t> (s)].note[static_cast<size_t> (c)]);
                if (series > 0.0 && over >= bestOver && decibelsOver (series, steps[static_cast<size_t> (s)].strongest) >= audibleDb)
                {
                    bestOver = over;
                    best = c;
                }
            }
            if (best < 0)
                continue;
            // A key whose own lowest partial sounds far under its octave's is no key heard: its
            // series is the octave's, whose partials it takes for its second and fourth.
            if (steps[static_cast<size_t> (s)].hollow[static_cast<size_t> (best)] != 0)
            {
                if (best + 12 >= candidates || ! (steps[static_cast<size_t> (s)].candidate[static_cast<size_t> (best + 12)] > 0.0))
                    continue;
                best += 12;
            }
            const auto c = static_cast<size_t> (best);
            const auto balanceAt = [&] (int k) { return decibelsOver (steps[static_cast<size_t> (k)].candidate[c], steps[static_cast<size_t> (k)].note[c]); };
            int last = s;
            while (last + 1 < count && steps[static_cast<size_t> (last + 1)].candidate[c] > 0.0 && balanceAt (last + 1) >= 0.0)
                ++last;
            if (last - s + 1 < held)
                continue;
            // The balance climbs from its lowest in the note...
            int lowest = 0;
            for (int k = 1; k < s; ++k)
                if (balanceAt (k) < balanceAt (lowest))
                    lowest = k;
            double top = balanceAt (lowest);
            for (int k = s; k <= last; ++k)
                top = std::max (top, balanceAt (k));
            if (top - balanceAt (lowest) < climbDb)
                continue;
            // ...and the new series itself over the loudest it sounded as the note began.
            double early = 0.0, loudest = 0.0;
            for (int k = 0; k < std::min (s, firstSteps); ++k)
                early = std::max (early, steps[static_cast<size_t> (k)].candidate[c]);
            for (int k = s; k <= last; ++k)
                loudest = std::max (loudest, steps[static_cast<size_t> (k)].candidate[c]);
            if (decibelsOver (loudest, early) < climbDb)
                continue;
            const double climbed = balanceAt (lowest) + climbShare * (top - balanceAt (lowest));
            int at = lowest;
            while (at < s && balanceAt (at) < climbed)
                ++at;
            const double key = own - widestNewKey + best;
            const double checkFrom = steps[static_cast<size_t> (at)].time - 0.5 * spectrumWindow;
            const double checkTo = steps[static_cast<size_t> (last)].time + 0.5 * spectrumWindow;
            // The tracker may hear the period the two keys share while both sound, unless the
            // key is the note before's ringing on under this one.
            const bool ringingOn = ! out.empty() && ! out.back().pitches.empty() && std::round (keyOf (out.back())) == key;
            const double shared = ringingOn ? 0.0 : sharedPeriod (own, key);
            const auto offKey = [&] (double p) {
                return p > 0.0 && std::abs (p - own) > steadyRange && std::abs (p - key) > steadyRange && ! (shared > 0.0 && std::abs (p - shared) < steadyRange);
            };
            bool steady = true;
            for (size_t i = 0; i < note.times.size(); ++i)
                if (note.times[i] >= checkFrom && note.times[i] <= checkTo && offKey (note.pitches[i]))
                    steady = false;
            for (int f = std::max (0, static_cast<int> (checkFrom / frames.secondsPerFrame)); f < frames.size() && frames.secondsAt (f) <= checkTo; ++f)
                if (offKey (frames.pitch[static_cast<size_t> (f)]))
                    steady = false;
            if (! steady)
                continue;
            cutStep = at;
            cutKey = key;
            cutEnd = steps[static_cast<size_t> (last)].time + 0.5 * spectrumStep;
        }
        const double cut = cutStep >= 0 ? steps[static_cast<size_t> (cutStep)].time : 0.0;
        if (cutStep < 0 || cut - note.start < shortestPiece || std::max (note.end, cutEnd) - cut < shortestPiece)
        {
            out.push_back (std::move (note));
            continue;
        }
        auto piece = pieceFrom (note, cut, cutEnd, cutKey, frames);
        cutAt (note, cut);
        out.push_back (std::move (note));
        // The piece may hold the next key rising out of it in turn.
        notes[index] = std::move (piece);
        --index;
    }
    notes = std::move (out);
}
} // namespace vt::audionotes
