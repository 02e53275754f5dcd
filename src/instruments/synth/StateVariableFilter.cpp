#include "instruments/synth/StateVariableFilter.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

const char* getFilterTypeName (int type) noexcept
{
    switch (type)
    {
        case 0: return "LP 12";
        case 1: return "LP 24";
        case 2: return "HP 12";
        case 3: return "BP 12";
        case 4: return "Notch";
        default: return "";
    }
}

void StateVariableFilter::setCoefficients (double newG, double newK) noexcept
{
    g = newG;
    k = newK;
    a1 = 1.0 / (1.0 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
    twoA2 = 2.0 * a2;
    twoA3 = 2.0 * a3;
    s1FromS1 = 2.0 * a1 - 1.0;
    s2FromS2 = 1.0 - 2.0 * a3;
    lowFromS2 = 1.0 - a3;
}

void StateVariableFilter::setDriveCurve (double amount) noexcept
{
    driveNow = amount;
    if (amount > 0.001)
    {
        driveGain = driveSteepness (amount);
        driveNormalise = 1.0 / std::tanh (driveGain);
    }
}

void StateVariableFilter::headForSettings() noexcept
{
    const bool atOnce = startsAtOnce || sampleRate != madeForSampleRate || ! (g > 0.0) || ! (k > 0.0);
    targetG = std::tan (std::numbers::pi * std::min (cutoff, 0.49 * sampleRate) / sampleRate);
    targetK = 2.0 - 2.0 * 0.98 * resonance;
    madeForCutoff = cutoff;
    madeForResonance = resonance;
    madeForSampleRate = sampleRate;
    madeForDrive = drive;
    coefficientsDirty = false;
    startsAtOnce = false;

    const double samples = glideSeconds * sampleRate;
    const int steps = std::isfinite (samples) ? std::clamp (static_cast<int> (samples + 0.5), 1, 1 << 20) : 1;
    const bool moves = targetG != g || targetK != k || drive != driveNow;
    if (atOnce || ! moves || steps <= 1 || ! (targetG > 0.0) || ! (targetK > 0.0) || ! std::isfinite (targetG + targetK))
    {
        glideRemaining = 0;
        setCoefficients (targetG, targetK);
        setDriveCurve (drive);
        return;
    }

    gRatio = std::pow (targetG / g, 1.0 / steps);
    kRatio = std::pow (targetK / k, 1.0 / steps);
    driveStep = (drive - driveNow) / steps;
    glideRemaining = steps;
}

void StateVariableFilter::reset() noexcept
{
    for (int c = 0; c < 2; ++c)
        for (int s = 0; s < 2; ++s)
            ic1eq[c][s] = ic2eq[c][s] = 0.0;
    startsAtOnce = true;
}

namespace
{
using Pair = double __attribute__ ((vector_size (16)));
Pair splat (double v) noexcept { return Pair { v, v }; }

/** The expanded stage update's coefficients for one sample. */
struct StageCoefficients
{
    double a2, a3, twoA2, twoA3, s1FromS1, s2FromS2, lowFromS2;

    /** Worked out from g and k exactly as StateVariableFilter::setCoefficients does, so the
        filter's path and its fields give the same samples. */
    static StageCoefficients of (double g, double k) noexcept
    {
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        return { a2, a3, 2.0 * a2, 2.0 * a3, 2.0 * a1 - 1.0, 1.0 - 2.0 * a3, 1.0 - a3 };
    }
};
} // namespace

template <typename CoefficientsForSample>
void StateVariableFilter::runLowPass24 (float* left, float* right, int numSamples, CoefficientsForSample&& coefficientsFor) noexcept
{
    // Left and right travel together as one pair of doubles, with the eight states in
    // registers for the length of the run. The same expanded update as runStage.
    Pair s1a { ic1eq[0][0], ic1eq[1][0] }, s2a { ic2eq[0][0], ic2eq[1][0] };
    Pair s1b { ic1eq[0][1], ic1eq[1][1] }, s2b { ic2eq[0][1], ic2eq[1][1] };

    const auto stage = [] (const StageCoefficients& c, Pair in, Pair& s1, Pair& s2) noexcept
    {
        const Pair v1 = s1, v2 = s2;
        const Pair t2 = splat (c.twoA2);
        const Pair low = (splat (c.a3) * in + splat (c.a2) * v1) + splat (c.lowFromS2) * v2;
        s1 = (t2 * in - t2 * v2) + splat (c.s1FromS1) * v1;
        s2 = (splat (c.twoA3) * in + t2 * v1) + splat (c.s2FromS2) * v2;
        return low;
    };

    const auto run = [&] (auto drivenInput) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const StageCoefficients c = coefficientsFor (i);
            const Pair x { drivenInput (left[i]), drivenInput (right[i]) };
            const Pair out = stage (c, stage (c, x, s1a, s2a), s1b, s2b);
            left[i] = static_cast<float> (out[0]);
            right[i] = static_cast<float> (out[1]);
        }
    };

    if (driveNow > 0.001)
    {
        const double gain = driveGain, normalise = driveNormalise;
        run ([gain, normalise] (float x) noexcept { return static_cast<double> (static_cast<float> (std::tanh (x * gain) * normalise)); });
    }
    else
    {
        run ([] (float x) noexcept { return static_cast<double> (x); });
    }

    ic1eq[0][0] = s1a[0]; ic1eq[1][0] = s1a[1]; ic2eq[0][0] = s2a[0]; ic2eq[1][0] = s2a[1];
    ic1eq[0][1] = s1b[0]; ic1eq[1][1] = s1b[1]; ic2eq[0][1] = s2b[0]; ic2eq[1][1] = s2b[1];
}

void StateVariableFilter::glideLowPass24 (float* left, float* right, int numSamples) noexcept
{
    // The glide's steps for a run of samples are worked out first, two samples side by side:
    // g and k of a pair are the pair before times the step's ratio squared (within a few units
    // in the last place of glideStep's one step at a time; the glide's last step lands on the
    // targets exactly), and the pair's coefficients as setCoefficients works them out. The run
    // then reads them beside the states it keeps in registers, so a moving cutoff or resonance
    // costs little more than a still one.
    constexpr int runLength = 32;
    // Even, so an odd run (the last) still has room for its last pair's second sample.
    static_assert (runLength % 2 == 0);
    alignas (16) double c2[runLength], c3[runLength], t2[runLength], t3[runLength], f11[runLength], f22[runLength], fl[runLength];
    const bool lands = numSamples >= glideRemaining;
    const double gFirst = g * gRatio, kFirst = k * kRatio;
    Pair gPair { gFirst, gFirst * gRatio }, kPair { kFirst, kFirst * kRatio };
    const Pair gRatio2 = splat (gRatio * gRatio), kRatio2 = splat (kRatio * kRatio);
    const Pair one = splat (1.0), two = splat (2.0);
    double gLast = g, kLast = k;
    for (int done = 0; done < numSamples;)
    {
        const int n = std::min (runLength, numSamples - done);
        for (int i = 0; i < n; i += 2)
        {
            Pair gs = gPair, ks = kPair;
            if (done + i + 2 >= numSamples)
            {
                // The pair that holds the call's last sample: there the glide stands after it,
                // on its targets when it lands.
                const int lane = numSamples - 1 - done - i;
                if (lands)
                {
                    gs[lane] = targetG;
                    ks[lane] = targetK;
                }
                gLast = gs[lane];
                kLast = ks[lane];
            }
            gPair *= gRatio2;
            kPair *= kRatio2;
            const Pair a1 = one / (one + gs * (gs + ks));
            const Pair a2 = gs * a1;
            const Pair a3 = gs * a2;
            const Pair a2Twice = two * a2, a3Twice = two * a3, fromS1 = two * a1 - one, fromS2 = one - two * a3, low = one - a3;
            // One store a coefficient for both samples.
            const auto keep = [i] (double* to, const Pair& v) noexcept { std::memcpy (to + i, &v, sizeof (v)); };
            keep (c2, a2);
            keep (c3, a3);
            keep (t2, a2Twice);
            keep (t3, a3Twice);
            keep (f11, fromS1);
            keep (f22, fromS2);
            keep (fl, low);
        }
        runLowPass24 (left + done, right + done, n, [&] (int i) noexcept {
            return StageCoefficients { c2[i], c3[i], t2[i], t3[i], f11[i], f22[i], fl[i] };
        });
        done += n;
    }
    glideRemaining -= numSamples;
    setCoefficients (gLast, kLast);
    if (glideRemaining == 0)
        setDriveCurve (madeForDrive);
}

void StateVariableFilter::processBlock (float* left, float* right, int numSamples) noexcept
{
    if (! enabled || numSamples <= 0)
        return;

    refreshIfChanged();

    const bool lowPass24 = type == static_cast<std::int32_t> (FilterType::LowPass24);
    int gliding = std::min (numSamples, std::max (glideRemaining, 0));
    if (gliding > 0 && lowPass24 && driveStep == 0.0)
    {
        // LP 24 with a still drive, the usual sweep: each sample takes its own coefficients.
        glideLowPass24 (left, right, gliding);
    }
    else
    {
        // While a setting moves, sample by sample: each sample takes its own coefficients.
        gliding = 0;
        for (; gliding < numSamples && glideRemaining > 0; ++gliding)
        {
            glideStep();
            left[gliding] = static_cast<float> (shapeOutput (driveInput (left[gliding]), 0));
            right[gliding] = static_cast<float> (shapeOutput (driveInput (right[gliding]), 1));
        }
    }
    left += gliding;
    right += gliding;
    numSamples -= gliding;
    if (numSamples <= 0)
        return;

    if (! lowPass24)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            left[i] = static_cast<float> (shapeOutput (driveInput (left[i]), 0));
            right[i] = static_cast<float> (shapeOutput (driveInput (right[i]), 1));
        }
        return;
    }

    // LP 24, the default and by far the most used response, with its coefficients still.
    const StageCoefficients still { a2, a3, twoA2, twoA3, s1FromS1, s2FromS2, lowFromS2 };
    runLowPass24 (left, right, numSamples, [&still] (int) noexcept { return still; });
}
