/*
 * Scales a slice's clamped gap by a straight-line reading of the gap curve at x, ignoring point
 * handles.
 */
#include "model/NoteChop.h"
#include "model/CurveEvaluation.h"
#include <algorithm>
#include <cmath>

double NoteChop::gapAt (double x) const noexcept
{
    const double g = std::isnan (gap) ? 0.0 : std::clamp (gap, 0.0, 1.0);
    if (CGP.size() <= 1)
        return g;

    // Stays 1 when no pair brackets x, as for a NaN x.
    double c = 1.0;
    if (x <= CGP.front().t)
        c = CGP.front().value;
    else if (x >= CGP.back().t)
        c = CGP.back().value;
    else
    {
        for (std::size_t i = 0; i + 1 < CGP.size(); ++i)
        {
            const auto& a = CGP[i];
            const auto& b = CGP[i + 1];
            if (a.t <= x && x <= b.t)
            {
                const double dt = b.t - a.t;
                c = dt < 0.0001 ? a.value : a.value + (b.value - a.value) * (x - a.t) / dt;
                break;
            }
        }
    }
    if (std::isnan (c))
        c = 1.0;
    // A gap of 0.4 halfway between curve values 1 and 0.5 gives 0.4 * 0.75 = 0.3.
    return g * std::clamp (c, 0.0, 1.0);
}
