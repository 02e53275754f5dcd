#pragma once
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

    /** Sets all eight integrator states to 0. */
    void reset() noexcept;

    /** Forces the coefficients to be recomputed before the next sample. */
    void markDirty() noexcept { coefficientsDirty = true; }

private:
    void updateCoefficients() noexcept;

    // The inputs the cached coefficients and drive scale were computed from.
    double madeForCutoff = -1.0, madeForResonance = -1.0, madeForSampleRate = -1.0;
    double madeForDrive = -1.0, driveGain = 1.0, driveNormalise = 1.0;
};
