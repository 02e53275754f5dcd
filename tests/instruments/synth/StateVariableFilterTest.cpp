#include "instruments/synth/StateVariableFilter.h"
#include <gtest/gtest.h>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace
{
using Complex = std::complex<double>;
constexpr double pi = std::numbers::pi;

StateVariableFilter makeFilter (FilterType type, double cutoff, double resonance, double sampleRate)
{
    StateVariableFilter f;
    f.type = static_cast<int> (type);
    f.cutoff = cutoff;
    f.resonance = resonance;
    f.sampleRate = sampleRate;
    return f;
}

/** Frequency response measured from the impulse response (a DFT at one frequency). */
Complex measuredResponse (StateVariableFilter f, double frequency, double sampleRate)
{
    Complex sum {};
    const double w = 2.0 * pi * frequency / sampleRate;
    for (int n = 0; n < 8192; ++n)
    {
        const double h = f.process (n == 0 ? 1.0f : 0.0f, 0);
        sum += h * std::polar (1.0, -w * n);
    }
    return sum;
}

/** The trapezoidal SVF equals the analogue prototype under the bilinear
    transform with a prewarped g: s = j tan(w/2) / g. */
Complex expectedResponse (FilterType type, double cutoff, double resonance, double frequency, double sampleRate)
{
    const double g = std::tan (pi * std::min (cutoff, 0.49 * sampleRate) / sampleRate);
    const double k = 2.0 - 2.0 * 0.98 * resonance;
    const Complex s (0.0, std::tan (pi * frequency / sampleRate) / g);
    const Complex d = s * s + k * s + 1.0;
    switch (type)
    {
        case FilterType::LowPass12: return 1.0 / d;
        case FilterType::LowPass24: return 1.0 / (d * d);
        case FilterType::HighPass12: return s * s / d;
        case FilterType::BandPass12: return s / d;
        case FilterType::Notch: return (s * s + 1.0) / d;
    }
    return 1.0;
}
} // namespace

TEST (StateVariableFilter, ResponseMatchesTheTrapezoidalFormulas)
{
    constexpr double rate = 48000.0;
    for (const auto type : { FilterType::LowPass12, FilterType::LowPass24, FilterType::HighPass12,
                             FilterType::BandPass12, FilterType::Notch })
    {
        for (const double resonance : { 0.0, 0.6 })
        {
            for (const double frequency : { 200.0, 1000.0, 1500.0, 6000.0 })
            {
                SCOPED_TRACE (testing::Message() << getFilterTypeName (static_cast<int> (type)) << " res " << resonance << " at " << frequency);
                const auto measured = measuredResponse (makeFilter (type, 1500.0, resonance, rate), frequency, rate);
                const auto expected = expectedResponse (type, 1500.0, resonance, frequency, rate);
                EXPECT_NEAR (std::abs (measured), std::abs (expected), 1e-4 + 1e-4 * std::abs (expected));
                EXPECT_NEAR (std::abs (measured - expected), 0.0, 2e-4 + 2e-4 * std::abs (expected));
            }
        }
    }
}

TEST (StateVariableFilter, CutoffAboveTheLimitActsAsFortyNinePercentOfTheRate)
{
    auto high = makeFilter (FilterType::LowPass12, 20000.0, 0.3, 32000.0);
    auto limit = makeFilter (FilterType::LowPass12, 15680.0, 0.3, 32000.0);
    for (int i = 0; i < 256; ++i)
    {
        const float x = std::sin (0.37f * i);
        ASSERT_EQ (high.process (x, 0), limit.process (x, 0)) << i;
    }
}

TEST (StateVariableFilter, DriveShapesTheInput)
{
    // A type outside 0..4 passes the driven input, which shows the drive curve alone:
    // tanh (x s) / tanh (s), s = 1 + 4 drive - (1 - drive)^8.
    const auto driven = [] (double drive) {
        auto f = makeFilter (static_cast<FilterType> (9), 1000.0, 0.0, 48000.0);
        f.drive = drive;
        return f;
    };
    auto f = driven (1.0);
    EXPECT_FLOAT_EQ (f.process (1.0f, 0), 1.0f);
    EXPECT_FLOAT_EQ (f.process (0.5f, 0), static_cast<float> (std::tanh (2.5) / std::tanh (5.0)));
    EXPECT_FLOAT_EQ (f.process (-0.5f, 0), -static_cast<float> (std::tanh (2.5) / std::tanh (5.0)));

    const double half = 3.0 - std::pow (0.5, 8.0);
    EXPECT_FLOAT_EQ (driven (0.5).process (0.25f, 1), static_cast<float> (std::tanh (0.25 * half) / std::tanh (half)));

    EXPECT_EQ (driven (0.001).process (0.3f, 0), 0.3f);

    // Just above 0 the curve is all but the straight line, soft and loud samples alike.
    for (const float x : { 0.01f, 0.3f, 0.7f, 1.0f, -1.5f })
        EXPECT_NEAR (driven (0.01).process (x, 0), x, 0.01f * std::abs (x)) << x;
}

TEST (StateVariableFilter, AChangedSettingGlidesThereAndLandsOnIt)
{
    constexpr double rate = 48000.0;
    const auto steps = static_cast<int> (StateVariableFilter::glideSeconds * rate + 0.5);
    auto moving = makeFilter (FilterType::LowPass24, 500.0, 0.1, rate);
    moving.drive = 0.2;
    moving.process (0.1f, 0);
    const double fromG = moving.g, fromK = moving.k;

    moving.cutoff = 4000.0;
    moving.resonance = 0.8;
    moving.drive = 0.9;
    auto target = makeFilter (FilterType::LowPass24, 4000.0, 0.8, rate);
    target.drive = 0.9;
    target.process (0.1f, 0);

    for (int i = 1; i < steps; ++i)
    {
        moving.process (0.1f, 0);
        moving.process (0.1f, 1); // the second channel of the frame does not move it on
        ASSERT_GT (moving.g, fromG) << i;
        ASSERT_LT (moving.g, target.g) << i;
        ASSERT_LT (moving.k, fromK) << i;
        ASSERT_GT (moving.k, target.k) << i;
    }
    moving.process (0.1f, 0);
    EXPECT_EQ (moving.g, target.g);
    EXPECT_EQ (moving.k, target.k);
    EXPECT_EQ (moving.a1, target.a1);

    // Once there, the same input gives the same output as a filter set that way from the start.
    moving.reset();
    target.reset();
    for (int i = 0; i < 64; ++i)
    {
        const float x = (i % 5) * 0.3f - 0.6f;
        ASSERT_EQ (moving.process (x, 0), target.process (x, 0)) << i;
    }
}

TEST (StateVariableFilter, DisabledFilterReturnsItsInputBitForBit)
{
    auto f = makeFilter (FilterType::LowPass24, 100.0, 1.0, 48000.0);
    f.drive = 1.0;
    f.enabled = false;
    for (const float x : { 0.123456f, -1.0f, 3.5f, 1e-30f })
        EXPECT_EQ (f.process (x, 0), x);
}

TEST (StateVariableFilter, ChannelsAreIndependentAndOnlyTheLowBitCounts)
{
    auto f = makeFilter (FilterType::LowPass12, 1000.0, 0.0, 48000.0);
    f.process (1.0f, 2);
    EXPECT_NE (f.ic1eq[0][0], 0.0);
    EXPECT_EQ (f.ic1eq[1][0], 0.0);
    f.process (1.0f, 3);
    EXPECT_NE (f.ic1eq[1][0], 0.0);

    f.reset();
    for (int c = 0; c < 2; ++c)
        for (int s = 0; s < 2; ++s)
            EXPECT_EQ (f.ic1eq[c][s] + f.ic2eq[c][s], 0.0);
}

TEST (StateVariableFilter, NewSettingsTakeEffectWithoutMarkingDirty)
{
    // A cutoff, resonance or rate written straight into the filter must be
    // noticed even when nobody marks it dirty.
    struct Change
    {
        const char* name;
        void (*apply) (StateVariableFilter&);
    };
    const Change changes[] = {
        { "cutoff", [] (StateVariableFilter& f) { f.cutoff = 5000.0; } },
        { "resonance", [] (StateVariableFilter& f) { f.resonance = 0.9; } },
        { "sample rate", [] (StateVariableFilter& f) { f.sampleRate = 96000.0; } },
    };

    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.name);
        auto changed = makeFilter (FilterType::LowPass12, 1000.0, 0.2, 48000.0);
        changed.process (0.5f, 0);
        changed.reset();
        change.apply (changed);

        auto fresh = makeFilter (FilterType::LowPass12, 1000.0, 0.2, 48000.0);
        change.apply (fresh);

        for (int i = 0; i < 64; ++i)
        {
            const float x = (i % 7) * 0.1f - 0.3f;
            ASSERT_EQ (changed.process (x, 0), fresh.process (x, 0)) << i;
        }
    }
}

TEST (StateVariableFilter, TypeNames)
{
    EXPECT_STREQ (getFilterTypeName (0), "LP 12");
    EXPECT_STREQ (getFilterTypeName (1), "LP 24");
    EXPECT_STREQ (getFilterTypeName (2), "HP 12");
    EXPECT_STREQ (getFilterTypeName (3), "BP 12");
    EXPECT_STREQ (getFilterTypeName (4), "Notch");
    EXPECT_STREQ (getFilterTypeName (5), "");
}

// Run by blocks or sample by sample the filter gives the same output, with its settings still
// and while a cutoff and a resonance set anew at every block glide (each new setting arriving
// before the last glide has landed, as a host's automation does).
TEST (StateVariableFilter, BlockProcessingMatchesSampleProcessing)
{
    constexpr int blocks[] = { 37, 64, 100, 13, 200, 186, 300 };
    for (int type = -1; type <= 5; ++type)
        for (const double drive : { 0.0, 0.7 })
            for (const bool moving : { false, true })
            {
                SCOPED_TRACE (testing::Message() << "type " << type << " drive " << drive << (moving ? " moving" : " still"));
                auto perSample = makeFilter (static_cast<FilterType> (type), 900.0, 0.8, 44100.0);
                perSample.drive = drive;
                auto block = perSample;

                std::vector<float> left, right;
                for (int i = 0; i < 900; ++i)
                {
                    left.push_back (std::sin (0.05f * static_cast<float> (i)) * 1.5f);
                    right.push_back ((i % 37 < 18) ? 0.9f : -0.9f);
                }
                std::vector<float> expectedLeft, expectedRight;
                int from = 0, index = 0;
                for (const int n : blocks)
                {
                    if (moving)
                        for (auto* f : { &perSample, &block })
                        {
                            f->cutoff = 900.0 * std::exp2 ((index % 3) - 0.7 * index / 7.0);
                            f->resonance = 0.2 + 0.1 * (index % 5);
                        }
                    for (int i = from; i < from + n; ++i)
                    {
                        expectedLeft.push_back (perSample.process (left[(size_t) i], 0));
                        expectedRight.push_back (perSample.process (right[(size_t) i], 1));
                    }
                    block.processBlock (left.data() + from, right.data() + from, n);
                    from += n;
                    ++index;
                }
                ASSERT_EQ (from, (int) left.size());
                // The block path keeps both channels in one vector register and the compiler may
                // contract its arithmetic differently from the per-sample path at each optimisation
                // level: the two agree to rounding, far inside any error of a wrong state or coefficient.
                constexpr float rounding = 1e-5f;
                for (size_t i = 0; i < left.size(); ++i)
                {
                    ASSERT_NEAR (left[i], expectedLeft[i], rounding) << i;
                    ASSERT_NEAR (right[i], expectedRight[i], rounding) << i;
                }
            }
}
