#pragma once
#include <cmath>
#include <cstdint>

/** Responses of the voice filter. Stored as a plain int32 in the filter so that
    a value outside 0..4 can be carried (it passes the driven input through). */
enum class FilterType : std::int32_t
{
    LowPass12 = 0,
    LowPass24 = 1,
    HighPass12 = 2,
    BandPass12 = 3,
    Notch = 4
};

/** The label shown for a filter type ("LP 12", "LP 24", "HP 12", "BP 12",
    "Notch"); an empty string for a value outside 0..4. */
const char* getFilterTypeName (int type) noexcept;

/** Trapezoidal-integration state-variable filter with an input drive, one per
    voice, two channels (left 0, right 1) and two cascaded stages per channel
    (the second stage is used only by LP 24).

    A plain value: no memory of its own beyond these fields. It runs only on the
    rendering thread; the engine copies its settings in from its per-block
    snapshot. The coefficients (one tan and a division) are recomputed when the
    cutoff, resonance or sample rate they were made for differs from the current
    field, or after markDirty(): comparing the cached inputs means a change
    can never be lost, whoever wrote it. */
struct StateVariableFilter
{
    double sampleRate = 44100.0;
    std::int32_t type = static_cast<std::int32_t> (FilterType::LowPass24);
    double cutoff = 20000.0;  ///< Hz, 20..20000 (acts as at most 0.49 x sampleRate)
    double resonance = 0.0;   ///< 0..1
    double drive = 0.0;       ///< 0..1; 0.001 or below leaves the input untouched
    bool enabled = true;
    bool coefficientsDirty = true;

    double g = 0.0, k = 2.0, a1 = 0.0, a2 = 0.0, a3 = 0.0;
    double ic1eq[2][2] {}; ///< [channel][stage]
    double ic2eq[2][2] {}; ///< [channel][stage]

    /** Filters one sample of channel 0 (left) or 1 (right); only the lowest bit
        of channel is used. A disabled filter returns the sample bit for bit. */
    float process (float sample, int channel) noexcept;

    /** The same as calling process (left[i], 0) and process (right[i], 1) for
        i = 0..n-1, with the states kept in registers and the two channels
        computed side by side: the voices' path. Filters in place. */
    void processBlock (float* left, float* right, int numSamples) noexcept;

    /** Sets all eight integrator states to 0. */
    void reset() noexcept;

    /** Forces the coefficients to be recomputed before the next sample. */
    void markDirty() noexcept { coefficientsDirty = true; }

private:
    void updateCoefficients() noexcept;
    void refreshIfChanged() noexcept;
    double driveInput (double x) noexcept;
    double runStage (double in, int channel, int stage, double& band) noexcept;
    double shapeOutput (double x, int channel) noexcept;

    // The inputs the cached coefficients and drive scale were computed from.
    double madeForCutoff = -1.0, madeForResonance = -1.0, madeForSampleRate = -1.0;
    double madeForDrive = -1.0, driveGain = 1.0, driveNormalise = 1.0;

    // Derived from a1..a3 for the expanded state update.
    double twoA2 = 0.0, twoA3 = 0.0, s1FromS1 = 1.0, s2FromS2 = 1.0, lowFromS2 = 1.0;
};

// Inline: these run twice per voice and sample.
inline void StateVariableFilter::refreshIfChanged() noexcept
{
    if (coefficientsDirty || cutoff != madeForCutoff || resonance != madeForResonance
        || sampleRate != madeForSampleRate)
        updateCoefficients();

    if (drive > 0.001 && drive != madeForDrive)
    {
        driveGain = 1.0 + 4.0 * drive;
        driveNormalise = 1.0 / std::tanh (driveGain);
        madeForDrive = drive;
    }
}

inline double StateVariableFilter::driveInput (double x) noexcept
{
    if (drive > 0.001)
        return static_cast<double> (static_cast<float> (std::tanh (x * driveGain) * driveNormalise));
    return x;
}

inline double StateVariableFilter::runStage (double in, int c, int s, double& band) noexcept
{
    // The textbook update (d = in - s2; band = a1 s1 + a2 d; low = s2 + a2 s1 + a3 d;
    // s1 = 2 band - s1; s2 = 2 low - s2) expanded into direct linear forms of the
    // old states, which halves the dependency chain from one sample to the next.
    double& s1 = ic1eq[c][s];
    double& s2 = ic2eq[c][s];
    const double v1 = s1, v2 = s2;
    band = (a2 * in - a2 * v2) + a1 * v1;
    const double low = (a3 * in + a2 * v1) + lowFromS2 * v2;
    s1 = (twoA2 * in - twoA2 * v2) + s1FromS1 * v1;
    s2 = (twoA3 * in + twoA2 * v1) + s2FromS2 * v2;
    return low;
}

inline double StateVariableFilter::shapeOutput (double x, int c) noexcept
{
    double band = 0.0;
    const double low = runStage (x, c, 0, band);

    switch (type)
    {
        case static_cast<std::int32_t> (FilterType::LowPass12):  return low;
        case static_cast<std::int32_t> (FilterType::LowPass24):
        {
            double band2 = 0.0;
            return runStage (low, c, 1, band2);
        }
        case static_cast<std::int32_t> (FilterType::HighPass12): return x - k * band - low;
        case static_cast<std::int32_t> (FilterType::BandPass12): return band;
        case static_cast<std::int32_t> (FilterType::Notch):      return x - k * band;
        default:                                                  return x; // the driven input
    }
}

inline float StateVariableFilter::process (float sample, int channel) noexcept
{
    if (! enabled)
        return sample;

    refreshIfChanged();
    return static_cast<float> (shapeOutput (driveInput (sample), channel & 1));
}
