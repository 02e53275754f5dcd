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
    snapshot. The filter notices a cutoff, resonance, drive or sample rate that
    differs from the one it last worked out (or markDirty()): comparing the
    cached inputs means a change can never be lost, whoever wrote it.

    A changed cutoff, resonance or drive glides there from where the filter
    stands over glideSeconds, sample by sample, so a knob turned while a note
    sounds moves its colour without a step in the waveform. g and k move in
    equal ratios (an even sweep in pitch, and a resonance that sharpens evenly
    rather than all at the end), the drive in equal steps. The first sample
    after construction or reset() (a note starting from silence), and a new
    sample rate, take the settings at once. While nothing moves the
    coefficients stay as worked out (one tan and a division) and the per-sample
    cost is that of a fixed filter; while something moves it is a division a
    sample more, and a tanh for the drive. */
struct StateVariableFilter
{
    double sampleRate = 44100.0;
    std::int32_t type = static_cast<std::int32_t> (FilterType::LowPass24);
    double cutoff = 20000.0;  ///< Hz, 20..20000 (acts as at most 0.49 x sampleRate)
    double resonance = 0.0;   ///< 0..1
    double drive = 0.0;       ///< 0..1; 0.001 or below leaves the input untouched, and just above it nearly so
    bool enabled = true;
    bool coefficientsDirty = true;

    double g = 0.0, k = 2.0, a1 = 0.0, a2 = 0.0, a3 = 0.0;
    double ic1eq[2][2] {}; ///< [channel][stage]
    double ic2eq[2][2] {}; ///< [channel][stage]

    /** How long a changed setting takes to be reached, whatever the sample rate: a little
        longer than a gain's glide, so that a cutoff swept by octaves in one turn does not
        hurry the tone's phase through the filter. */
    static constexpr double glideSeconds = 0.01;

    /** Filters one sample of channel 0 (left) or 1 (right); only the lowest bit
        of channel is used. A sample of channel 0 starts a new frame: a moving
        setting takes its next step there. A disabled filter returns the sample
        bit for bit. */
    float process (float sample, int channel) noexcept;

    /** The same as calling process (left[i], 0) and process (right[i], 1) for
        i = 0..n-1, with the states kept in registers and the two channels
        computed side by side: the voices' path. Filters in place. */
    void processBlock (float* left, float* right, int numSamples) noexcept;

    /** Sets all eight integrator states to 0; the next sample takes the settings
        as they stand, without a glide. */
    void reset() noexcept;

    /** Forces the coefficients to be recomputed before the next sample. */
    void markDirty() noexcept { coefficientsDirty = true; }

private:
    void refreshIfChanged() noexcept;
    void headForSettings() noexcept;
    void setCoefficients (double newG, double newK) noexcept;
    void setDriveCurve (double amount) noexcept;
    void glideStep() noexcept;
    template <typename CoefficientsForSample>
    void runLowPass24 (float* left, float* right, int numSamples, CoefficientsForSample&&) noexcept;
    void glideLowPass24 (float* left, float* right, int numSamples) noexcept;
    double driveInput (double x) noexcept;
    double runStage (double in, int channel, int stage, double& band) noexcept;
    double shapeOutput (double x, int channel) noexcept;

    // The settings the filter is heading for (or stands at), as last noticed.
    double madeForCutoff = -1.0, madeForResonance = -1.0, madeForSampleRate = -1.0, madeForDrive = -1.0;
    double targetG = 0.0, targetK = 2.0;

    // Where the glide stands: g and k above, the drive here; each step multiplies g and k by
    // gRatio and kRatio and adds driveStep, and the last lands on the targets exactly.
    double driveNow = 0.0, driveGain = 1.0, driveNormalise = 1.0;
    double gRatio = 1.0, kRatio = 1.0, driveStep = 0.0;
    int glideRemaining = 0;
    bool startsAtOnce = true; ///< set by construction and reset(): the next settings are taken at once

    // Derived from a1..a3 for the expanded state update.
    double twoA2 = 0.0, twoA3 = 0.0, s1FromS1 = 1.0, s2FromS2 = 1.0, lowFromS2 = 1.0;
};

/** The drive curve's steepness for a drive of 0..1: 1 + 4 drive, less a part that is all of it
    at drive 0 and gone by about drive 0.4, so that the curve tanh(x s) / tanh(s) leaves the
    straight line (the clean signal) gradually instead of jumping to a gain of 1.3 as the knob
    leaves 0. Drive 1 gives 5. */
inline double driveSteepness (double drive) noexcept
{
    const double rest = 1.0 - drive, rest2 = rest * rest, rest4 = rest2 * rest2;
    return 1.0 + 4.0 * drive - rest4 * rest4;
}

// Inline: these run twice per voice and sample.
inline void StateVariableFilter::refreshIfChanged() noexcept
{
    if (coefficientsDirty || cutoff != madeForCutoff || resonance != madeForResonance
        || sampleRate != madeForSampleRate || drive != madeForDrive || startsAtOnce)
        headForSettings();
}

inline void StateVariableFilter::glideStep() noexcept
{
    if (glideRemaining <= 0)
        return;
    if (--glideRemaining == 0)
    {
        setCoefficients (targetG, targetK);
        setDriveCurve (madeForDrive);
        return;
    }
    setCoefficients (g * gRatio, k * kRatio);
    if (driveStep != 0.0)
        setDriveCurve (driveNow + driveStep);
}

inline double StateVariableFilter::driveInput (double x) noexcept
{
    if (driveNow > 0.001)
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
    if ((channel & 1) == 0)
        glideStep();
    return static_cast<float> (shapeOutput (driveInput (sample), channel & 1));
}
