#include "pianoroll/panels/JustRatios.h"

#include <array>
#include <cmath>

namespace vt::roll
{
juce::String getJustRatioName (double cents)
{
    struct Ratio
    {
        int num, den;
    };
    static constexpr std::array<Ratio, 28> ratios { { { 1, 1 }, { 25, 24 }, { 16, 15 }, { 12, 11 }, { 11, 10 }, { 10, 9 },
                                                      { 9, 8 }, { 8, 7 }, { 7, 6 }, { 6, 5 }, { 11, 9 }, { 5, 4 }, { 9, 7 },
                                                      { 4, 3 }, { 11, 8 }, { 7, 5 }, { 10, 7 }, { 3, 2 }, { 14, 9 }, { 8, 5 },
                                                      { 13, 8 }, { 5, 3 }, { 12, 7 }, { 7, 4 }, { 16, 9 }, { 9, 5 }, { 11, 6 },
                                                      { 15, 8 } } };
    if (! std::isfinite (cents))
        return {};
    double c = std::fmod (cents, 1200.0);
    if (c < 0.0)
        c += 1200.0;
    double bestDistance = 1.0e9;
    const Ratio* best = nullptr;
    for (const auto& r : ratios)
    {
        const double rc = 1200.0 * std::log2 (static_cast<double> (r.num) / r.den);
        // The octave wraps: 1190 cents is 10 cents from 1/1.
        const double d = std::min (std::abs (c - rc), std::abs (c - rc - 1200.0));
        if (d < bestDistance)
        {
            bestDistance = d;
            best = &r;
        }
    }
    if (best == nullptr || bestDistance > 15.0)
        return {};
    return juce::String (best->num) + "/" + juce::String (best->den);
}
} // namespace vt::roll
