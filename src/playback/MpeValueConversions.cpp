#include "playback/MpeValueConversions.h"

#include <algorithm>
#include <cmath>

namespace vt::mpe
{
namespace
{
    int clampToInt (double r, int lo, int hi) noexcept
    {
        // Clamp in double first: casting an out-of-range double to int is undefined.
        if (r <= static_cast<double> (lo))
            return lo;
        if (r >= static_cast<double> (hi))
            return hi;
        return static_cast<int> (r);
    }
} // namespace

int roundHalfEvenClamped (double x, int lo, int hi, int nanValue) noexcept
{
    if (std::isnan (x))
        return nanValue;
    if (std::isinf (x))
        return x > 0 ? hi : lo;
    const double f = std::floor (x);
    const double diff = x - f;
    double r = f;
    if (diff > 0.5)
        r = f + 1.0;
    else if (diff == 0.5)
        r = std::fmod (f, 2.0) == 0.0 ? f : f + 1.0;
    return clampToInt (r, lo, hi);
}

int truncClamped (double x, int lo, int hi, int nanValue) noexcept
{
    if (std::isnan (x))
        return nanValue;
    return clampToInt (std::trunc (x), lo, hi);
}

int roundAwayClamped (double x, int lo, int hi, int nanValue) noexcept
{
    if (std::isnan (x))
        return nanValue;
    return clampToInt (std::round (x), lo, hi);
}

int memberBend (double semitoneOffset, double bendRange) noexcept
{
    if (std::isnan (semitoneOffset))
        return bendCentre;
    // round(x) + 8192 clamped equals round(x + 8192) for the even centre, but
    // keep the order of the definition for clarity.
    const double scaled = semitoneOffset / bendRange * 8192.0;
    if (std::isnan (scaled))
        return bendCentre;
    const int r = roundHalfEvenClamped (scaled, -bendCentre - 1, bendMax, 0);
    return std::clamp (r + bendCentre, 0, bendMax);
}

int wheelBend (double semitoneOffset, double bendRange) noexcept
{
    const double scaled = semitoneOffset / bendRange * 8192.0;
    if (std::isnan (scaled))
        return bendCentre;
    const int t = truncClamped (scaled, -bendCentre - 1, bendMax, 0);
    return std::clamp (bendCentre + t, 0, bendMax);
}

int expressionAtNoteOn (double value01) noexcept
{
    return truncClamped (value01 * 127.0, 0, 127, 0);
}

double safeBendRange (double semitones, double fallback) noexcept
{
    if (std::isnan (semitones))
        return fallback;
    return std::clamp (semitones, 1.0, 96.0);
}

int sampleOffsetTrunc (double beat, double startBeat, double span, int numSamples) noexcept
{
    if (numSamples <= 0 || ! (span > 0.0001))
        return 0;
    // A beat a hair short of a sample, as block starts summed over a long run leave it, is that
    // sample: the loop's copies and the notes on it start on the sample their beat names.
    constexpr double slack = 1e-7;
    return truncClamped ((beat - startBeat) / span * numSamples + slack, 0, numSamples - 1, 0);
}

int sampleOffsetRound (double beat, double startBeat, double span, int numSamples) noexcept
{
    if (numSamples <= 0 || ! (span > 0.0001))
        return 0;
    return roundAwayClamped ((beat - startBeat) / span * numSamples, 0, numSamples - 1, 0);
}
} // namespace vt::mpe
