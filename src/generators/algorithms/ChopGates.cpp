/*
 * Turns a speed curve into slice and gate times, given as fractions of a range. WarpTable sums the
 * clamped speed cell by cell, and its inverse maps even or rhythmic amounts back to range time, so
 * faster stretches get shorter slices. Gate times can then be flattened into one list of cuts.
 */
#include "generators/algorithms/ChopGates.h"

#include "model/CurveEvaluation.h"

#include <algorithm>
#include <cmath>

namespace vt::chop
{
WarpTable::WarpTable (const std::vector<PitchPoint>& speed, double lo, double hi, double factor)
{
    for (int i = 0; i < 256; ++i)
    {
        // Each cell takes the speed at its middle, and a non-finite speed counts as 1. A lo above
        // 0 keeps the sums rising, which inverse needs.
        double v = evaluateCurve (speed, (i + 0.5) / 256.0);
        v = std::isfinite (v) ? std::clamp (v, lo, hi) : 1.0;
        b[i + 1] = b[i] + v * factor / 256.0;
    }
}

double WarpTable::inverse (double x) const noexcept
{
    // Interpolates in the first cell that reaches x: at constant speed 1 and factor 1, x = 0.25
    // stops at k = 63 and gives 64 / 256.
    for (int k = 0; k < 256; ++k)
        if (b[k + 1] >= x)
            return (k + (x - b[k]) / (b[k + 1] - b[k] + 1e-12)) / 256.0;
    return 1.0;
}

std::vector<double> evenSliceTimes (int slices, const std::vector<PitchPoint>& speed)
{
    if (slices < 2)
        return {};
    const WarpTable table (speed, 0.05, 4.0, 1.0);
    const double total = table.total();
    if (total < 0.001)
        return {};
    std::vector<double> out;
    for (int c = 0; c <= slices; ++c)
        out.push_back (table.inverse (c / static_cast<double> (slices) * total));
    return out;
}

std::vector<RhythmGate> warpedRhythmGates (const ChopRhythm& rhythm, double rate, const std::vector<PitchPoint>& speed)
{
    std::vector<RhythmGate> out;
    const double length = rhythm.lengthBeats;
    if (rhythm.gates.empty() || ! (length >= 0.001) || ! std::isfinite (rate))
        return out;
    const WarpTable table (speed, 0.01, 4.0, std::max (rate, 0.1));
    const double total = table.total();
    if (total < 0.001)
        return out;
    const int reps = static_cast<int> (std::ceil (total));
    int examined = 0;
    // The limit of 500 is tested between repetitions, so one already begun still runs through its
    // gates.
    for (int j = 0; j < reps && examined < 500; ++j)
        for (const auto& g : rhythm.gates)
        {
            // With length 4, total 2 and constant speed, a gate 0..0.4 at j = 1 gives m = 1 and o
            // = 1.1, so times 0.5 and 0.55. The break below relies on gates sorted by start.
            const double m = g.s / length + j;
            if (m >= total)
                break;
            const double o = std::min (total, g.e / length + j);
            const double t = std::clamp (table.inverse (m), 0.0, 1.0);
            const double u = std::clamp (table.inverse (o), 0.0, 1.0);
            if (u > t + 0.001)
                out.push_back ({ t, u });
            ++examined;
        }
    return out;
}

std::vector<double> rhythmSliceTimes (const std::vector<RhythmGate>& gates)
{
    if (gates.empty())
        return {};
    std::vector<double> out { 0.0 };
    for (const auto& g : gates)
    {
        // Touching gates repeat a time: 0..0.5 and 0.5..1 give 0, 0, 0.5, 0.5, 1.
        out.push_back (g.s);
        out.push_back (g.e);
    }
    if (out.back() < 1.0)
        out.push_back (1.0);
    return out;
}
} // namespace vt::chop
