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

void StateVariableFilter::updateCoefficients() noexcept
{
    g = std::tan (std::numbers::pi * std::min (cutoff, 0.49 * sampleRate) / sampleRate);
    k = 2.0 - 2.0 * 0.98 * resonance;
    a1 = 1.0 / (1.0 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
    madeForCutoff = cutoff;
    madeForResonance = resonance;
    madeForSampleRate = sampleRate;
    coefficientsDirty = false;
}

float StateVariableFilter::process (float sample, int channel) noexcept
{
    if (! enabled)
        return sample;

    if (coefficientsDirty || cutoff != madeForCutoff || resonance != madeForResonance
        || sampleRate != madeForSampleRate)
        updateCoefficients();

    double x = sample;

    if (drive > 0.001)
    {
        if (drive != madeForDrive)
        {
            driveGain = 1.0 + 4.0 * drive;
            driveNormalise = 1.0 / std::tanh (driveGain);
            madeForDrive = drive;
        }
        x = static_cast<double> (static_cast<float> (std::tanh (x * driveGain) * driveNormalise));
    }

    const int c = channel & 1;

    const auto stage = [this, c] (double in, int s, double& band, double& low) noexcept
    {
        double& s1 = ic1eq[c][s];
        double& s2 = ic2eq[c][s];
        const double d = in - s2;
        band = a1 * s1 + a2 * d;
        low = s2 + a2 * s1 + a3 * d;
        s1 = 2.0 * band - s1;
        s2 = 2.0 * low - s2;
    };

    double band = 0.0, low = 0.0;
    stage (x, 0, band, low);

    double out = x;
    switch (type)
    {
        case static_cast<std::int32_t> (FilterType::LowPass12):  out = low; break;
        case static_cast<std::int32_t> (FilterType::LowPass24):
        {
            double band2 = 0.0, low2 = 0.0;
            stage (low, 1, band2, low2);
            out = low2;
            break;
        }
        case static_cast<std::int32_t> (FilterType::HighPass12): out = x - k * band - low; break;
        case static_cast<std::int32_t> (FilterType::BandPass12): out = band; break;
        case static_cast<std::int32_t> (FilterType::Notch):      out = x - k * band; break;
        default:                                                  out = x; break;
    }

    return static_cast<float> (out);
}

void StateVariableFilter::reset() noexcept
{
    for (int c = 0; c < 2; ++c)
        for (int s = 0; s < 2; ++s)
            ic1eq[c][s] = ic2eq[c][s] = 0.0;
}
