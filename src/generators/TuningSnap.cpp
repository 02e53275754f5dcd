/*
 * Snaps a pitch to an equal division of the octave by splitting it into a whole octave and a
 * remainder in cents, then trying each step against that remainder.
 */
#include "generators/TuningSnap.h"

#include <cmath>

namespace vt
{
double nearestEdoGridPitch (double pitch, int n)
{
    const double c = 100.0 * pitch;
    double octave = std::floor (c / 1200.0);
    const double w = c - 1200.0 * octave;
    const double step = 1200.0 / n;

    int bestStep = 0;
    double bestDist = std::abs (w);
    int octaveShift = 0; // the step may lie in the next (or previous) octave
    for (int j = 0; j < n; ++j)
    {
        const double at = j * step;
        // Steps are also tried an octave away, since the nearest may lie across the boundary. For
        // pitch 59.9 and n = 12 the remainder is 1190 in octave 4; step 0 one octave up is 10
        // away, giving 60.
        const double candidates[] = { std::abs (w - at), std::abs (w - (at + 1200.0)), std::abs (w - (at - 1200.0)) };
        for (int k = 0; k < 3; ++k)
            if (candidates[k] < bestDist)
            {
                bestDist = candidates[k];
                bestStep = j;
                octaveShift = k == 1 ? 1 : (k == 2 ? -1 : 0);
            }
    }
    octave += octaveShift;
    return 12.0 * octave + bestStep * step / 100.0;
}
} // namespace vt
