/*
 * Names musical intervals as just ratios for row labels: a row's pitch becomes a step above the
 * reference, the step becomes cents, and the nearest entry of a fixed table within 15 cents gives
 * the name.
 */
#include "pianoroll/panels/JustRatios.h"

#include <array>
#include <cmath>

namespace vt::roll
{
juce::String getJustRatioName (double cents)
{
    struct Ratio
    {
        const char* name;
        double cents;
    };
    static constexpr std::array<Ratio, 28> ratios { {
        { "1/1", 0.0 },        { "25/24", 70.672 },   { "16/15", 111.731 }, { "12/11", 150.637 }, { "11/10", 165.004 },
        { "10/9", 182.404 },   { "9/8", 203.91 },     { "8/7", 231.174 },   { "7/6", 266.871 },   { "6/5", 315.641 },
        { "11/9", 347.408 },   { "5/4", 386.314 },    { "9/7", 435.084 },   { "4/3", 498.045 },   { "11/8", 551.318 },
        { "7/5", 582.512 },    { "10/7", 617.488 },   { "3/2", 701.955 },   { "14/9", 764.916 },  { "8/5", 813.686 },
        { "13/8", 840.528 },   { "5/3", 884.359 },    { "12/7", 933.129 },  { "7/4", 968.826 },   { "16/9", 996.09 },
        { "9/5", 1017.596 },   { "11/6", 1049.363 },  { "15/8", 1088.269 },
    } };
    if (! std::isfinite (cents))
        return {};
    double c = std::fmod (cents, 1200.0);
    // fmod keeps the sign of its input, so a downward interval is lifted by an octave: -498.045
    // becomes 701.955 and reads 3/2.
    if (c < 0.0)
        c += 1200.0;
    double bestDistance = 1.0e9;
    const Ratio* best = nullptr;
    for (const auto& r : ratios)
    {
        // No fold at the octave: 1190 cents is far from 1/1 and 102 cents from 15/8.
        const double d = std::abs (c - r.cents);
        if (d < bestDistance)
        {
            bestDistance = d;
            best = &r;
        }
    }
    if (best == nullptr || bestDistance > 15.0)
        return {};
    return best->name;
}

bool rowLabelsShowRatios (bool tuningSnapOn, bool tuningLoaded, const Tuning& tuning) noexcept
{
    return tuningSnapOn && tuningLoaded && tuning.rootDependent && tuning.numIntervals >= 1;
}

juce::String rowRatioName (int pitch, int referencePitchClass, int numIntervals, const std::vector<double>& centOffsets)
{
    if (numIntervals < 1 || centOffsets.empty())
        return {};
    const int n = numIntervals;
    // Adding n before the second remainder keeps rows below the reference non-negative: pitch 0
    // with reference 7 and n 12 gives -7, then 5.
    const int step = (n + (pitch - referencePitchClass) % n) % n;
    // Offsets are deviations from step * 100; a step past their end falls back to equal division,
    // so step 11 of 19 is 694.7 cents, still 3/2.
    const double cents = step < static_cast<int> (centOffsets.size()) ? step * 100.0 + centOffsets[static_cast<size_t> (step)]
                                                                      : step * 1200.0 / n;
    return getJustRatioName (cents);
}
} // namespace vt::roll
