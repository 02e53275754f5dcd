/*
 * Plays held notes one at a time on a regular grid of steps. At each step the notes sounding there
 * are collected from lowest to highest, and the pattern picks one by its index. Whatever the input
 * order, the grid starts at the earliest note and ends with the latest.
 */
#include "generators/algorithms/Arpeggio.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace vt::arp
{
int patternIndex (int pattern, int k, int n)
{
    // Up and down without repeating the turning points takes 2n - 2 steps: for n = 4 the cycle is
    // 0 1 2 3 2 1. The lower limit of 1 avoids a modulo by zero when n is 1.
    const int l = std::max (2 * n - 2, 1);
    const auto upDown = [&] {
        const int o = k % l;
        return o < n ? o : l - o;
    };
    switch (pattern)
    {
        case 0: return k % n;
        case 1: return n - 1 - k % n;
        case 2: return upDown();
        case 3: return n - 1 - upDown();
        case 4:
        {
            // Alternates between the bottom and the top while moving inwards: n = 5 gives 0 4 1 3
            // 2.
            const int r = k % n;
            return r % 2 == 1 ? n - 1 - r / 2 : r / 2;
        }
        default: return 0;
    }
}
} // namespace vt::arp

std::vector<NoteData> generateArpeggio (const std::vector<NoteData>& notes, double stepBeats, int noteType, double gate,
                                        int pattern, int seed)
{
    std::vector<NoteData> result;
    // Written as a negated comparison so that NaN is refused along with zero and negative steps,
    // which would keep the loop from advancing.
    if (notes.empty() || ! (stepBeats > 0.0) || ! std::isfinite (stepBeats) || ! std::isfinite (gate))
        return result;
    const double step = noteType == 1 ? stepBeats * 1.5 : noteType == 2 ? stepBeats * 0.6666666666666666 : stepBeats;

    double earliest = notes.front().start, latestEnd = notes.front().start + notes.front().len;
    for (const auto& n : notes)
    {
        earliest = std::min (earliest, n.start);
        latestEnd = std::max (latestEnd, n.start + n.len);
    }
    if (! std::isfinite (earliest) || ! std::isfinite (latestEnd))
        return result;

    auto sorted = notes;
    std::stable_sort (sorted.begin(), sorted.end(), [] (const NoteData& a, const NoteData& b) { return a.nn < b.nn; });
    std::mt19937 engine (static_cast<std::uint32_t> (seed));
    int k = 0;
    const double gateLength = std::max (0.01, step * gate);
    std::vector<const NoteData*> sounding;
    for (double t = earliest; t < latestEnd - 0.001 && result.size() < vt::arp::maxNotes; t += step)
    {
        sounding.clear();
        // The 0.001 beat tolerance absorbs rounding that builds up in t: a note starting a hair
        // after the step still counts, and one about to end does not.
        for (const auto& n : sorted)
            if (n.start <= t + 0.001 && t + 0.001 < n.start + n.len)
                sounding.push_back (&n);
        if (sounding.empty())
            continue;
        const int count = static_cast<int> (sounding.size());
        int m = 0;
        // A lone note needs no choice and draws no random number. The raw engine output is used
        // because its sequence is fixed by the C++ standard, so a seed repeats the same picks.
        if (count > 1)
            m = pattern == 5 ? static_cast<int> (engine() % static_cast<std::uint32_t> (count))
                             : vt::arp::patternIndex (pattern, k, count);
        m = std::clamp (m, 0, count - 1);
        const double length = std::min (latestEnd - t, gateLength);
        if (length < 0.01)
            continue;
        NoteData out;
        out.nn = sounding[static_cast<size_t> (m)]->nn;
        out.vel = sounding[static_cast<size_t> (m)]->vel;
        out.start = t;
        out.len = length;
        result.push_back (std::move (out));
        // Counts emitted notes, not steps, so after a silent gap the pattern resumes where it
        // stopped.
        ++k;
    }
    return result;
}
