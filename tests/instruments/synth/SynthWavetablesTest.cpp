/*
 * Measures the generated single-cycle tables by their spectrum instead of comparing them with
 * stored samples. A correlation with sine and cosine gives each harmonic's amplitude, which is
 * then held against the formula of the waveform, while separate checks cover the peak level, the
 * signs and the lookup by waveform number.
 */
#include "instruments/synth/BuiltInSynth.h"
#include <gtest/gtest.h>
#include <cmath>
#include <numbers>

namespace
{
constexpr double pi = std::numbers::pi;

/** Sine and cosine amplitude of harmonic n of a table. */
std::pair<double, double> harmonic (const BuiltInSynth::Wavetable& t, int n)
{
    // Correlates one full cycle with sine and cosine. For a unit sine the products add up to 1024
    // over 2048 samples, and the factor 2 / 2048 turns that into an amplitude of 1.
    double s = 0.0, c = 0.0;
    for (int i = 0; i < BuiltInSynth::tableSize; ++i)
    {
        const double x = 2.0 * pi * i / BuiltInSynth::tableSize;
        s += t[static_cast<size_t> (i)] * std::sin (n * x);
        c += t[static_cast<size_t> (i)] * std::cos (n * x);
    }
    return { s * 2.0 / BuiltInSynth::tableSize, c * 2.0 / BuiltInSynth::tableSize };
}

double magnitude (const BuiltInSynth::Wavetable& t, int n)
{
    // Combining both parts makes the result independent of phase, which the pulse needs since its
    // harmonics need not be pure sines.
    const auto [s, c] = harmonic (t, n);
    return std::hypot (s, c);
}

float peakOf (const BuiltInSynth::Wavetable& t)
{
    float peak = 0.0f;
    for (const float v : t)
        peak = std::max (peak, std::abs (v));
    return peak;
}
} // namespace

TEST (SynthWavetables, SineIsPlainAndTheOthersPeakAtExactlyOne)
{
    const auto sine = BuiltInSynth::makeSineTable();
    for (int i = 0; i < BuiltInSynth::tableSize; i += 97)
        EXPECT_EQ (sine[static_cast<size_t> (i)], static_cast<float> (std::sin (2.0 * pi * i / 2048.0)));

    EXPECT_EQ (peakOf (BuiltInSynth::makeSawTable()), 1.0f);
    EXPECT_EQ (peakOf (BuiltInSynth::makeTriangleTable()), 1.0f);
    EXPECT_EQ (peakOf (BuiltInSynth::makeSquareTable()), 1.0f);
    EXPECT_EQ (peakOf (BuiltInSynth::makePulseTable (0.25)), 1.0f);
}

TEST (SynthWavetables, HarmonicsFollowEachWaveformsSeriesUpToForty)
{
    struct Case
    {
        const char* name;
        BuiltInSynth::Wavetable table;
        double (*relative) (int n); ///< amplitude of harmonic n relative to the fundamental
    };
    const Case cases[] = {
        { "saw", BuiltInSynth::makeSawTable(), [] (int n) { return 1.0 / n; } },
        { "triangle", BuiltInSynth::makeTriangleTable(), [] (int n) { return n % 2 == 1 && n < 40 ? 1.0 / (n * n) : 0.0; } },
        { "square", BuiltInSynth::makeSquareTable(), [] (int n) { return n % 2 == 1 && n < 40 ? 1.0 / n : 0.0; } },
        { "pulse", BuiltInSynth::makePulseTable (0.25),
          [] (int n) { return std::abs (std::sin (pi * n * 0.25) / n) / std::sin (pi * 0.25); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Dividing by the fundamental cancels the scaling that brings the peak to one, so the
        // plain series formulas apply.
        const double fundamental = magnitude (c.table, 1);
        ASSERT_GT (fundamental, 0.1);
        // Going on to 44 shows that the series really stops after 40. For the pulse, harmonic 2 is
        // expected at 0.5 / 0.707 = 0.707 and harmonic 4 at zero, because sin (pi) vanishes.
        for (int n = 2; n <= 44; ++n)
        {
            const double expected = n <= 40 ? c.relative (n) : 0.0;
            EXPECT_NEAR (magnitude (c.table, n) / fundamental, expected, 1e-5) << "harmonic " << n;
        }
    }

    // Signs: the saw alternates, the triangle's odd harmonics alternate in pairs.
    const auto saw = BuiltInSynth::makeSawTable();
    EXPECT_GT (harmonic (saw, 1).first, 0.0);
    EXPECT_LT (harmonic (saw, 2).first, 0.0);
    const auto triangle = BuiltInSynth::makeTriangleTable();
    EXPECT_GT (harmonic (triangle, 1).first, 0.0);
    EXPECT_LT (harmonic (triangle, 3).first, 0.0);
    EXPECT_GT (harmonic (triangle, 5).first, 0.0);
}

TEST (SynthWavetables, EngineServesTablesByWaveform)
{
    const BuiltInSynth synth;
    const auto saw = BuiltInSynth::makeSawTable();
    EXPECT_EQ (synth.getWavetable (1)[100], saw[100]);
    // These compare addresses, not samples: the numbers 7 and -1 fall back to the very table that
    // waveform 0 uses.
    EXPECT_EQ (synth.getWavetable (0), synth.getWavetable (7));
    EXPECT_EQ (synth.getWavetable (0), synth.getWavetable (-1));
    EXPECT_NE (synth.getWavetable (4), synth.getWavetable (0));
}
