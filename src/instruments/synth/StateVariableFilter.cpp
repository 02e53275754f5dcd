#include "instruments/synth/StateVariableFilter.h"
#include <algorithm>
#include <cmath>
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

void StateVariableFilter::processBlock (float* left, float* right, int numSamples) noexcept
{
    if (! enabled || numSamples <= 0)
        return;

    refreshIfChanged();

    // While a setting moves, sample by sample: each sample takes its own coefficients.
    int gliding = 0;
    for (; gliding < numSamples && glideRemaining > 0; ++gliding)
    {
        glideStep();
        left[gliding] = static_cast<float> (shapeOutput (driveInput (left[gliding]), 0));
        right[gliding] = static_cast<float> (shapeOutput (driveInput (right[gliding]), 1));
    }
    left += gliding;
    right += gliding;
    numSamples -= gliding;
    if (numSamples <= 0)
        return;

    if (type != static_cast<std::int32_t> (FilterType::LowPass24))
    {
        for (int i = 0; i < numSamples; ++i)
        {
            left[i] = static_cast<float> (shapeOutput (driveInput (left[i]), 0));
            right[i] = static_cast<float> (shapeOutput (driveInput (right[i]), 1));
        }
        return;
    }

    // LP 24, the default and by far the most used response: left and right
    // travel together as one pair of doubles, with the eight states in
    // registers for the length of the block. The same expanded update as runStage.
    using Pair = double __attribute__ ((vector_size (16)));
    const auto splat = [] (double v) noexcept { return Pair { v, v }; };

    const Pair c2 = splat (a2), c3 = splat (a3), t2 = splat (twoA2), t3 = splat (twoA3);
    const Pair f11 = splat (s1FromS1), f22 = splat (s2FromS2), fl = splat (lowFromS2);
    Pair s1a { ic1eq[0][0], ic1eq[1][0] }, s2a { ic2eq[0][0], ic2eq[1][0] };
    Pair s1b { ic1eq[0][1], ic1eq[1][1] }, s2b { ic2eq[0][1], ic2eq[1][1] };

    const auto stage = [&] (Pair in, Pair& s1, Pair& s2) noexcept
    {
        const Pair v1 = s1, v2 = s2;
        const Pair low = (c3 * in + c2 * v1) + fl * v2;
        s1 = (t2 * in - t2 * v2) + f11 * v1;
        s2 = (t3 * in + t2 * v1) + f22 * v2;
        return low;
    };

    const auto run = [&] (auto drivenInput) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const Pair x { drivenInput (left[i]), drivenInput (right[i]) };
            const Pair out = stage (stage (x, s1a, s2a), s1b, s2b);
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
