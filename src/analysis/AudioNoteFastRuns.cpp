#include "analysis/AudioNoteFastRuns.h"

#include "analysis/AudioNoteCurves.h"
#include "analysis/AudioNoteWindows.h"

#include <algorithm>
#include <cmath>

namespace vt::audionotes
{
namespace
{
/** A step holds its key while its smoothed pitch stays within this range (semitones). */
constexpr double stepRange = 0.45;
/** The slowest move between two steps of a run (semitones a second): a bend or a glide is slower. */
constexpr double stepSpeed = 13.0;
/** A move this large (semitones) inside one sound is an octave slip of the tracker. */
constexpr double octaveSlip = 11.5;

struct Hold
{
    int first = 0, end = 0; ///< indices into the note's pitches, [first, end)
    double pitch = 0.0;
};

/** Stretches of at least `minimum` values of `s` within stepRange of where each starts. */
std::vector<Hold> holdsOf (const std::vector<double>& s, int minimum)
{
    std::vector<Hold> out;
    const int m = static_cast<int> (s.size());
    for (int t = 0; t + minimum <= m;)
    {
        const auto [lo, hi] = std::minmax_element (s.begin() + t, s.begin() + t + minimum);
        if (*lo <= 0.0 || *hi - *lo > stepRange)
        {
            ++t;
            continue;
        }
        double low = *lo, high = *hi;
        int e = t + minimum;
        while (e < m && s[static_cast<size_t> (e)] > 0.0 && std::max (high, s[static_cast<size_t> (e)]) - std::min (low, s[static_cast<size_t> (e)]) <= stepRange)
        {
            low = std::min (low, s[static_cast<size_t> (e)]);
            high = std::max (high, s[static_cast<size_t> (e)]);
            ++e;
        }
        out.push_back ({ t, e, medianOf (std::vector<double> (s.begin() + t, s.begin() + e)) });
        t = e;
    }
    return out;
}

FoundNote pieceOf (const FoundNote& note, int from, int to, const PitchFrames& frames)
{
    FoundNote piece;
    piece.start = from == 0 ? note.start : note.times[static_cast<size_t> (from)];
    piece.end = to == static_cast<int> (note.times.size()) ? note.end : note.times[static_cast<size_t> (to)];
    piece.times.assign (note.times.begin() + from, note.times.begin() + to);
    piece.pitches.assign (note.pitches.begin() + from, note.pitches.begin() + to);
    measureFromFrames (piece, frames);
    return piece;
}
} // namespace

void splitFastRuns (std::vector<FoundNote>& notes, const PitchFrames& frames)
{
    if (frames.size() == 0 || ! (frames.secondsPerFrame > 0.0))
        return;
    const NoteWindows w (frames.secondsPerFrame);
    std::vector<FoundNote> out;
    out.reserve (notes.size());
    for (auto& note : notes)
    {
        const auto& q = note.pitches;
        const int m = static_cast<int> (q.size());
        if (m < 2 * w.held || note.times.size() != q.size())
        {
            out.push_back (std::move (note));
            continue;
        }
        std::vector<double> s (q.size(), 0.0);
        for (int t = 0; t < m; ++t)
        {
            const int a = std::max (0, t - 1), b = std::min (m, t + 2);
            double sum = 0.0;
            bool voiced = true;
            for (int u = a; u < b; ++u)
            {
                sum += q[static_cast<size_t> (u)];
                voiced = voiced && q[static_cast<size_t> (u)] > 0.0;
            }
            s[static_cast<size_t> (t)] = voiced ? sum / (b - a) : 0.0;
        }
        const auto holds = holdsOf (s, w.held);
        std::vector<int> cuts;
        for (size_t k = 1; k < holds.size(); ++k)
        {
            const auto& a = holds[k - 1];
            const auto& b = holds[k];
            const double step = b.pitch - a.pitch;
            // An octave or more within one sound is the tracker slipping to another harmonic.
            if (std::abs (step) < newPitch || std::abs (step) > octaveSlip || std::lround (a.pitch) == std::lround (b.pitch))
                continue;
            if (b.first - a.end > w.transition)
                continue;
            // Quick: the pitch crosses the middle half of the step faster than a bend does.
            const auto reached = [&] (int t, double share) { return (s[static_cast<size_t> (t)] - (a.pitch + share * step)) * step >= 0.0; };
            int upper = a.first;
            while (upper < b.end - 1 && ! reached (upper, 0.75))
                ++upper;
            int lower = upper;
            while (lower > a.first && reached (lower - 1, 0.25))
                --lower;
            if (0.5 * std::abs (step) < stepSpeed * (upper - lower + 1) * frames.secondsPerFrame)
                continue;
            // Out and back: the pitch must then stay on the key it came back to.
            if (k + 1 < holds.size() && std::abs (holds[k + 1].pitch - a.pitch) < newPitch)
            {
                const auto& c = holds[k + 1];
                if (c.end - c.first < w.persist)
                    continue;
            }
            // Nor is a move back to a key whose step out was no note.
            if (k >= 2 && std::abs (holds[k - 2].pitch - b.pitch) < newPitch && (cuts.empty() || cuts.back() < holds[k - 2].end))
                continue;
            const double middle = a.pitch + 0.5 * step;
            int at = a.end;
            while (at < b.first && (s[static_cast<size_t> (at)] - middle) * step < 0.0)
                ++at;
            // The step before the cut is mostly its hold; where most of it moves, the
            // tracker lagged a run it never settled on, and where the cut falls is no guide.
            const int since = cuts.empty() ? 0 : cuts.back();
            if (2 * (a.end - a.first) < at - since)
                continue;
            cuts.push_back (at);
        }
        // Each note reads a key of its own: a cut between two that read one key goes.
        const auto keyBetween = [&q] (int x, int y) { return std::lround (medianOf (std::vector<double> (q.begin() + x, q.begin() + y))); };
        for (size_t k = 0; k < cuts.size();)
        {
            const int before = k == 0 ? 0 : cuts[k - 1], after = k + 1 < cuts.size() ? cuts[k + 1] : m;
            if (keyBetween (before, cuts[k]) == keyBetween (cuts[k], after))
                cuts.erase (cuts.begin() + static_cast<long> (k));
            else
                ++k;
        }
        if (cuts.empty())
        {
            out.push_back (std::move (note));
            continue;
        }
        int from = 0;
        for (size_t k = 0; k <= cuts.size(); ++k)
        {
            const int to = k < cuts.size() ? cuts[k] : m;
            auto piece = pieceOf (note, from, to, frames);
            if (piece.end > piece.start)
                out.push_back (std::move (piece));
            from = to;
        }
    }
    notes = std::move (out);
}
} // namespace vt::audionotes
