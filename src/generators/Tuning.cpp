#include "generators/Tuning.h"

#include <cmath>

namespace vt
{
int nearestInt (double x)
{
    // Out-of-range or NaN input would make the conversion undefined.
    if (! (std::abs (x) < 2.0e9))
        return std::isnan (x) ? 0 : (x > 0 ? 2000000000 : -2000000000);
    return static_cast<int> (std::round (x));
}

double referenceShiftCents (double referenceHz)
{
    // A non-positive or non-finite reference has no logarithm; treat it as 440
    // rather than writing NaN into every curve it touches.
    if (! std::isfinite (referenceHz) || referenceHz <= 0.0)
        return 0.0;
    if (std::abs (referenceHz - 440.0) <= 0.01)
        return 0.0;
    return 1200.0 * std::log2 (referenceHz / 440.0);
}
} // namespace vt

int Tuning::degreeFor (int pitch, int root) const
{
    const int n = numIntervals;
    if (n < 1)
        return -1;

    // In 64 bits: a root passed in from outside (or a far-out key) must not
    // overflow the difference.
    if (rootDependent)
    {
        const auto diff = static_cast<long long> (pitch) - static_cast<long long> (root);
        return static_cast<int> ((n + diff % n) % n);
    }

    const int pc = ((pitch % 12) + 12) % 12;
    if (n == 12)
        return pc;

    // The EDO step nearest to the key's 12-tone position.
    const int q = vt::nearestInt (pc * 100.0 / (1200.0 / n));
    return (n + q % n) % n;
}

double Tuning::centsFor (int pitch, int root, double referenceHz) const
{
    if (centOffsets.empty())
        return 0.0;

    const int d = degreeFor (pitch, root);
    if (d < 0 || d >= static_cast<int> (centOffsets.size()))
        return 0.0;

    return centOffsets[static_cast<size_t> (d)] + vt::referenceShiftCents (referenceHz);
}
