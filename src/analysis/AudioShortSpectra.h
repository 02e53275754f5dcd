#pragma once
// Magnitude spectra of short Hann windows centred anywhere in the analysed signal, for stages
// that weigh one key's partials against another's as a note changes.
#include "analysis/AudioPitchTrack.h"
#include "analysis/RadixTwoFft.h"

#include <vector>

namespace vt::audionotes
{
class ShortSpectra
{
public:
    /** Windows `windowSeconds` long; allocates here and for each window kept, up to keptWindows. */
    ShortSpectra (const AnalysisSignal& signal, double windowSeconds);

    /** The spectrum of the window centred on `seconds`; false where it does not fit in the
        signal. The last `keptWindows` windows measured are read back, not measured again. */
    bool measure (double seconds);

    /** How many of the windows measured last are kept (a course of windows sliding along a
        note measures each again at every step). */
    static constexpr int keptWindows = 32;

    /** The strongest bin within a quarter tone of `hz` in the last spectrum measured. */
    double partial (double hz) const;

    /** The strongest bin of the last spectrum measured. */
    double strongest() const noexcept { return peak; }

private:
    const AnalysisSignal& signal;
    int size, length = 0;
    RadixTwoFft fft;
    std::vector<float> re, im, window;
    /** The windows kept, each its magnitudes, each added as it is first needed. */
    std::vector<std::vector<float>> kept;
    /** Each kept window's first sample and strongest bin. */
    std::vector<long> keptFirst;
    std::vector<double> keptPeak;
    /** The kept window read now, and the one to be measured over next. */
    size_t current = 0, oldest = 0;
    const float* magnitude = nullptr;
    double peak = 0.0;
};
} // namespace vt::audionotes
