/*
 * Builds one cycle of each basic waveform by adding up sine harmonics. Every shape but the sine
 * hands a per-entry series to buildNormalised, which collects the sums in double, scales them
 * through normalise and stores floats. Because the series stop at 40 harmonics or just below, the
 * corners are rounded and the edges ripple.
 */
#include "instruments/synth/BuiltInSynth.h"
#include <cmath>
#include <numbers>

namespace
{
constexpr int harmonics = 40;
constexpr double pi = std::numbers::pi;

// The last entry stops one step short of 2 pi, so the table wraps round without a repeated sample.
double angleAt (int i) noexcept { return 2.0 * pi * i / BuiltInSynth::tableSize; }

/** Divides every entry by the largest magnitude, so the table peaks at exactly 1. */
void normalise (std::array<double, BuiltInSynth::tableSize>& values, BuiltInSynth::Wavetable& table) noexcept
{
    double peak = 0.0;
    for (const double v : values)
        peak = std::max (peak, std::abs (v));

    // A series that is zero throughout, as for a pulse of width 0, is copied as it is, since
    // dividing by its peak would give NaN.
    for (size_t i = 0; i < values.size(); ++i)
        table[i] = static_cast<float> (peak > 0.0 ? values[i] / peak : values[i]);
}

template <typename Term>
BuiltInSynth::Wavetable buildNormalised (Term&& term)
{
    std::array<double, BuiltInSynth::tableSize> values {};
    for (int i = 0; i < BuiltInSynth::tableSize; ++i)
        values[static_cast<size_t> (i)] = term (i);

    BuiltInSynth::Wavetable table {};
    normalise (values, table);
    return table;
}
} // namespace

BuiltInSynth::Wavetable BuiltInSynth::makeSineTable()
{
    Wavetable table {};
    for (int i = 0; i < tableSize; ++i)
        table[static_cast<size_t> (i)] = static_cast<float> (std::sin (angleAt (i)));
    return table;
}

BuiltInSynth::Wavetable BuiltInSynth::makeSawTable()
{
    return buildNormalised ([] (int i)
    {
        const double x = angleAt (i);
        double sum = 0.0;
        for (int n = 1; n <= harmonics; ++n)
            sum += ((n % 2 == 1) ? 1.0 : -1.0) * std::sin (n * x) / n;
        // Approximates x / pi up to mid-cycle, where it jumps from +1 to -1. The factor in front
        // cancels out in normalise, here and in the other series.
        return 2.0 / pi * sum;
    });
}

BuiltInSynth::Wavetable BuiltInSynth::makeTriangleTable()
{
    return buildNormalised ([] (int i)
    {
        const double x = angleAt (i);
        double sum = 0.0;
        // Odd harmonics 1 to 39 with signs +, -, + put the peak a quarter of the way through.
        for (int n = 1; n < harmonics; n += 2)
            sum += ((n % 4 == 1) ? 1.0 : -1.0) * std::sin (n * x) / (static_cast<double> (n) * n);
        return 8.0 / (pi * pi) * sum;
    });
}

BuiltInSynth::Wavetable BuiltInSynth::makeSquareTable()
{
    return buildNormalised ([] (int i)
    {
        const double x = angleAt (i);
        double sum = 0.0;
        for (int n = 1; n < harmonics; n += 2)
            sum += std::sin (n * x) / n;
        return 4.0 / pi * sum;
    });
}

BuiltInSynth::Wavetable BuiltInSynth::makePulseTable (double width)
{
    return buildNormalised ([width] (int i)
    {
        const double position = static_cast<double> (i) / tableSize;
        double sum = 0.0;
        // The pulse is centred on width / 2, so a width of 0.25 is high for the first quarter. The
        // series has no constant term, which leaves the table without a DC offset.
        for (int n = 1; n <= harmonics; ++n)
            sum += std::cos (2.0 * pi * n * (position - width / 2.0)) * std::sin (pi * n * width) / n;
        return 2.0 / pi * sum;
    });
}
