/*
 * Spreads the starts of selected notes over a given number of beats. The notes are collected in
 * input order, sorted by nn for the two ordered directions, and each gets an offset from its rank
 * or from a seeded random draw. Results come back in that working order, matched to notes by id.
 */
#include "generators/algorithms/Strum.h"

#include "model/CurveEvaluation.h"

#include <algorithm>
#include <cmath>
#include <random>

StrumSettings StrumSettings::clamped() const
{
    StrumSettings s = *this;
    s.amount = std::isfinite (amount) ? std::clamp (amount, 0.0, 2.0) : 0.125;
    s.direction = std::clamp (direction, 0, 2);
    return s;
}

std::vector<StrumRetime> strumTimings (const std::vector<NoteData>& notes, const std::vector<int>& selectedIds,
                                       double amountBeats, int direction, bool keepEnd,
                                       const std::vector<PitchPoint>& curve, int seed)
{
    std::vector<StrumRetime> out;
    if (selectedIds.empty() || ! (amountBeats >= 0.001) || ! std::isfinite (amountBeats))
        return out;
    std::vector<const NoteData*> items;
    for (const auto& n : notes)
        if (std::find (selectedIds.begin(), selectedIds.end(), n.id) != selectedIds.end())
            items.push_back (&n);
    if (items.size() < 2)
        return out;
    // Stable sorts let notes with equal nn keep their input order. Random mode leaves the list
    // unsorted, so the same seed repeats its result only for the same note order.
    if (direction == 0)
        std::stable_sort (items.begin(), items.end(), [] (auto* a, auto* b) { return a->nn < b->nn; });
    else if (direction == 1)
        std::stable_sort (items.begin(), items.end(), [] (auto* a, auto* b) { return a->nn > b->nn; });

    std::mt19937 engine (static_cast<std::uint32_t> (seed));
    const auto n = items.size();
    for (size_t i = 0; i < n; ++i)
    {
        double offset = 0.0;
        if (direction != 0 && direction != 1)
        {
            // Two 32-bit draws make one 53-bit fraction in [0, 1): all of b on top, the upper 21
            // bits of a below. Drawing a before b is part of what a seed reproduces.
            const double a = engine(), b = engine();
            const double u = (b * 2097152.0 + std::floor (a / 2048.0)) * std::ldexp (1.0, -53);
            offset = u * amountBeats;
        }
        else
        {
            // At least two notes are left here, so n - 1 is not 0. Four notes at amount 0.3 get 0,
            // 0.1, 0.2 and 0.3 without a curve; a curve value of -0.75 means a quarter of the
            // amount.
            double t = static_cast<double> (i) / static_cast<double> (n - 1);
            if (! curve.empty())
                t = std::clamp (evaluatePitchCurve (curve, t) + 1.0, 0.0, 1.0);
            offset = t * amountBeats;
        }
        const auto& note = *items[i];
        out.push_back ({ note.id, note.start + offset, keepEnd ? std::max (note.len - offset, 0.03125) : note.len });
    }
    return out;
}
