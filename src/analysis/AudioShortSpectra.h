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
    /** Windows `windowSeconds` long; allocates once, here. */
    ShortSpectra (const AnalysisSignal& signal, double windowSeconds);

    /** The spectrum of the window centred on `seconds`; false where it does not fit in the
        signal. The window measured last is read back, not measured again. */
    bool measure (double seconds);

    /** The strongest bin within a quarter tone of `hz` in the last spectrum measured. */
    double partial (double hz) const;

    /** The strongest bin of the last spectrum measured. */
    double strongest() const noexcept { return peak; }

private:
    const AnalysisSignal& signal;
    int size, length = 0;
    RadixTwoFft fft;
    std::vector<float> re, im, window, magnitude;
    double peak = 0.0;
    /** The first sample of the window measured last; -1 before any. */
    long measuredFirst = -1;
};
} // namespace vt::audionotes
