/*
 * Works out the start, length and pitch points a note has after a ramp, without touching any
 * store. rampNote either lengthens the note and squeezes its old points into their former part, or
 * keeps the length and lets the ramp replace the points it covers. In both cases w is the old
 * curve's pitch at the junction, which the ramp helper passes to buildRampCurve. depthFactor turns
 * an integer into a repeatable factor that callers can pass in.
 */
#include "pianoroll/transforms/RampWrite.h"

#include "model/CurveEvaluation.h"
#include "generators/algorithms/Ramp.h"

#include <algorithm>
#include <cmath>

namespace vt::ramp
{
namespace
{
double eval (const std::vector<PitchPoint>& P, double t) { return P.empty() ? 0.0 : evaluatePitchCurve (P, t); }

/** The ramp over a note of length len joining the curve at w. */
std::vector<PitchPoint> ramp (const RampWriteSettings& s, double time, double len, double w, double factor, bool after)
{
    const double half = s.depth * 0.5 * (after ? 1.0 : factor);
    auto points = ::buildRampCurve (s.shape, half * 2.0, time, s.fromEnd, len, w);
    // Pulls each value towards the junction: with w 2, a value of -5 and factor 0.5, the result is
    // 2 - 3.5 = -1.5. Handles keep the size they were built with.
    if (after && factor < 0.999)
        for (auto& p : points)
            p.value = w + (p.value - w) * factor;
    for (auto& p : points)
        p.org = false;
    return points;
}

PitchPoint plain (double t, double v) { return PitchPoint (t, v); }
} // namespace

std::optional<RampedNote> rampNote (const std::vector<PitchPoint>& P, double S, double L, const RampWriteSettings& s,
                                    double factor, bool after)
{
    // The negated test refuses a NaN length as well, and the lower limit keeps the divisions by
    // length below valid.
    if (! std::isfinite (S) || ! std::isfinite (L) || ! (L >= 0.001) || ! std::isfinite (s.time))
        return std::nullopt;
    RampedNote out { S, L, {} };
    auto& N = out.points;
    if (s.extendMidi)
    {
        // From the start the note cannot begin before beat 0: it grows by the room there is.
        const double T = s.fromEnd ? s.time : std::min (s.time, std::max (0.0, S));
        if (! (T >= 0.001))
            return std::nullopt;
        // A note of length 1 with a ramp of 0.25 gives V 1.25 and k 0.8, the share of the new note
        // that the old one fills.
        const double V = L + T, k = L / V;
        const double w = eval (P, s.fromEnd ? 1.0 : 0.0);
        const auto R = ramp (s, T, V, w, factor, after);
        if (R.empty())
            return std::nullopt;
        out.length = V;
        if (s.fromEnd)
        {
            if (P.empty())
                N.push_back (plain (0.0, 0.0));
            else if (P.front().t > 0.01)
                N.push_back (plain (0.0, eval (P, 0.0)));
        }
        else
        {
            out.start = S - T;
            N = R;
        }
        for (auto p : P)
        {
            // Keeps each old point on its beat: with those numbers and a ramp at the start, 0.5
            // becomes 0.5 * 0.8 + 0.2 = 0.6, which is still half a beat after the old start.
            p.t = p.t * k + (s.fromEnd ? 0.0 : T / V);
            p.hix *= k;
            p.hox *= k;
            N.push_back (p);
        }
        if (s.fromEnd)
        {
            // Holds the old end pitch at the junction, even when the last old point lies earlier.
            N.push_back (plain (k, w));
            N.insert (N.end(), R.begin(), R.end());
        }
    }
    else
    {
        if (! (std::min (L, s.time) >= 0.001))
            return std::nullopt;
        // The ramp's share of the note, at most 1: 0.25 beat on a note of length 2 gives 0.125.
        const double span = std::min (L, s.time) / L;
        if (s.fromEnd)
        {
            const double w = eval (P, 1.0 - span);
            // The 0.005 margin also drops old points just before the junction, where they would
            // crowd the ramp's first points.
            for (const auto& p : P)
                if (p.t < 1.0 - span - 0.005)
                    N.push_back (p);
            if (N.empty() || N.front().t > 0.01)
                N.insert (N.begin(), plain (0.0, eval (P, 0.0)));
            const auto R = ramp (s, s.time, L, w, factor, after);
            N.insert (N.end(), R.begin(), R.end());
        }
        else
        {
            const double w = eval (P, span);
            N = ramp (s, s.time, L, w, factor, after);
            for (const auto& p : P)
                if (p.t > span + 0.005)
                    N.push_back (p);
            if (N.empty() || N.back().t < 0.99)
                N.push_back (plain (1.0, eval (P, 1.0)));
        }
    }
    // The sort is stable, so points at the same time keep the order they were added in and a step
    // at the junction keeps its direction.
    std::stable_sort (N.begin(), N.end(), [] (const PitchPoint& a, const PitchPoint& b) { return a.t < b.t; });
    return out;
}

double depthFactor (std::uint32_t x) noexcept
{
    // Unsigned arithmetic wraps by definition, so the result is the same on every platform. The
    // low 16 bits over 65535 give 0..1 with both ends included; an input of 0 gives 0.
    x ^= x >> 16;
    x *= 0x045D9F3Bu;
    x ^= x >> 16;
    x *= 0x045D9F3Bu;
    x ^= x >> 16;
    return static_cast<double> (x & 0xFFFFu) / 65535.0;
}

std::vector<PitchPoint> defaultQuickShape (bool fromEnd)
{
    if (fromEnd)
        return { PitchPoint (0.0, 0.0), PitchPoint (1.0, -1.0) };
    return { PitchPoint (0.0, -1.0), PitchPoint (1.0, 0.0) };
}
} // namespace vt::ramp
