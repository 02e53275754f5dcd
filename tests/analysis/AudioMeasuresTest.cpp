// The measures every stage of Convert reads: the analysis signal's decimation, a key's
// harmonics and short spectra. Each is computed several items at once; these cases show that
// every item comes out as it does on its own, wherever it falls among the others.
#include "analysis/AudioOnsets.h"
#include "analysis/AudioShortSpectra.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace
{
using vt::audionotes::AnalysisSignal;

/** A tone of `harmonics` harmonics of `hz`, harmonic h at amplitude 1 / h. */
AnalysisSignal toneOf (double hz, int harmonics, double rate, double seconds)
{
    AnalysisSignal signal;
    signal.sampleRate = rate;
    signal.samples.resize (static_cast<size_t> (seconds * rate));
    for (size_t i = 0; i < signal.samples.size(); ++i)
    {
        double v = 0.0;
        for (int h = 1; h <= harmonics; ++h)
            v += std::sin (2.0 * std::numbers::pi * hz * h * static_cast<double> (i) / rate + 0.3 * h) / h;
        signal.samples[i] = static_cast<float> (0.2 * v);
    }
    return signal;
}
} // namespace

// Every output of the decimation is its taps' sum over the cleaned input in tap order, the
// first and last outputs (whose taps reach past the input), those filtered a block of lanes at
// once and those after the last whole block alike. The taps are read back from the filter's
// answer to a lone impulse, which each output gives exactly.
TEST (AudioMeasures, DecimationFiltersEveryOutputAsItsTapsDoOneByOne)
{
    std::mt19937 random (11);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    for (const double rate : { 44100.0, 66150.0, 96000.0 })
    {
        const int factor = static_cast<int> (std::floor (rate / 20000.0));
        const int half = 8 * factor;
        // The taps: an impulse at input p reaches output o through tap p - o factor + half.
        std::vector<float> taps (static_cast<size_t> (2 * half + 1), std::numeric_limits<float>::quiet_NaN());
        const int impulses = 4 * half;
        for (int r = 0; r < factor; ++r)
        {
            std::vector<float> impulse (static_cast<size_t> (2 * impulses), 0.0f);
            const int p = impulses + r;
            impulse[static_cast<size_t> (p)] = 1.0f;
            const auto response = vt::audionotes::decimateForAnalysis (impulse.data(), static_cast<std::int64_t> (impulse.size()), rate);
            for (int o = 0; o < static_cast<int> (response.samples.size()); ++o)
                if (const int k = p - o * factor + half; k >= 0 && k <= 2 * half)
                    taps[static_cast<size_t> (k)] = response.samples[static_cast<size_t> (o)];
        }
        for (const float t : taps)
            ASSERT_TRUE (std::isfinite (t));

        for (const int count : { 7, 3 * half, 4096 * factor + 41, 2 * 4096 * factor + 8 * factor + 3 })
        {
            std::vector<float> x (static_cast<size_t> (count));
            for (auto& v : x)
                v = value (random);
            // What the filter cleans: a value that is not a number and one past full scale.
            x[static_cast<size_t> (count / 2)] = std::numeric_limits<float>::quiet_NaN();
            x[static_cast<size_t> (count / 3)] = 20.0f;
            const auto out = vt::audionotes::decimateForAnalysis (x.data(), count, rate);
            ASSERT_EQ (out.samples.size(), static_cast<size_t> ((count + factor - 1) / factor));
            EXPECT_DOUBLE_EQ (out.sampleRate, rate / factor);
            for (int o = 0; o < static_cast<int> (out.samples.size()); ++o)
            {
                float expected = 0.0f;
                for (int k = -half; k <= half; ++k)
                    if (const int i = o * factor + k; i >= 0 && i < count)
                    {
                        const float v = x[static_cast<size_t> (i)];
                        expected += taps[static_cast<size_t> (k + half)] * (std::isfinite (v) ? std::clamp (v, -8.0f, 8.0f) : 0.0f);
                    }
                ASSERT_EQ (out.samples[static_cast<size_t> (o)], expected) << "rate " << rate << ", " << count << " samples, output " << o;
            }
        }
    }
}

// A key's harmonics are summed several at a time: however many are asked for, each counts once
// at its own amplitude (the root of the summed powers of harmonics 1 / h).
TEST (AudioMeasures, HarmonicAmplitudeCountsEachHarmonicAskedForOnce)
{
    constexpr double rate = 16000.0, hz = 300.0;
    const auto tone = toneOf (hz, 10, rate, 0.5);
    const double key = 69.0 + 12.0 * std::log2 (hz / 440.0);
    for (int count = 1; count <= 9; ++count)
    {
        double expected = 0.0;
        for (int h = 1; h <= count; ++h)
            expected += 0.04 / (h * h);
        expected = std::sqrt (expected);
        const auto amplitude = vt::audionotes::harmonicAmplitude (tone, 80, 20, 60, key, 0.0, count);
        ASSERT_EQ (amplitude.size(), 40u);
        for (size_t t = 0; t < amplitude.size(); ++t)
            EXPECT_NEAR (amplitude[t], expected, 0.01 * expected) << count << " harmonics, frame " << t;
    }
}

// Short spectra keep the windows measured last: one read back, after more windows than are
// kept or just as many, gives what a fresh measure of it gives.
TEST (AudioMeasures, ShortSpectraReadBackWhatAFreshMeasureGives)
{
    constexpr double rate = 16000.0, step = 0.01;
    // Swelling, so that no two windows hold the same spectrum.
    auto tone = toneOf (220.0, 6, rate, 1.0);
    for (size_t i = 0; i < tone.samples.size(); ++i)
        tone.samples[i] *= static_cast<float> (0.2 + static_cast<double> (i) / static_cast<double> (tone.samples.size()));
    vt::audionotes::ShortSpectra spectra (tone, 0.046);
    const int windows = vt::audionotes::ShortSpectra::keptWindows + 8;
    for (int w = 0; w < windows; ++w)
        ASSERT_TRUE (spectra.measure (0.05 + w * step));
    for (const int w : { windows - 1, windows - vt::audionotes::ShortSpectra::keptWindows, 0, 3, windows - 2, 0 })
    {
        const double at = 0.05 + w * step;
        vt::audionotes::ShortSpectra fresh (tone, 0.046);
        ASSERT_TRUE (fresh.measure (at));
        ASSERT_TRUE (spectra.measure (at));
        EXPECT_EQ (spectra.strongest(), fresh.strongest()) << "window " << w;
        for (const double hz : { 220.0, 440.0, 660.0, 1320.0, 300.0 })
            EXPECT_EQ (spectra.partial (hz), fresh.partial (hz)) << "window " << w << " at " << hz << " Hz";
    }
    EXPECT_FALSE (spectra.measure (-1.0));
}
