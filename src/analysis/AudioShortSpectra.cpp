#include "analysis/AudioShortSpectra.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vt::audionotes
{
namespace
{
int fftSizeFor (double windowSeconds, double rate)
{
    int n = 256;
    while (n < windowSeconds * rate)
        n *= 2;
    return n;
}
} // namespace

ShortSpectra::ShortSpectra (const AnalysisSignal& s, double windowSeconds)
    : signal (s), size (fftSizeFor (windowSeconds, s.sampleRate)), fft (size), re (static_cast<size_t> (size)), im (static_cast<size_t> (size)),
      window (static_cast<size_t> (size)), magnitude (static_cast<size_t> (size / 2))
{
    length = std::min (size, static_cast<int> (std::lround (windowSeconds * s.sampleRate)));
    for (int i = 0; i < length; ++i)
        window[static_cast<size_t> (i)] = static_cast<float> (0.5 - 0.5 * std::cos (2.0 * std::numbers::pi * (i + 0.5) / length));
}

bool ShortSpectra::measure (double seconds)
{
    const auto first = static_cast<long> (std::lround (seconds * signal.sampleRate)) - length / 2;
    if (first < 0 || first + length > static_cast<long> (signal.samples.size()))
        return false;
    if (first == measuredFirst)
        return true;
    // Written straight into the transform's bit-reversed order, the padding after the window too.
    const int* const order = fft.bitReversedIndex();
    for (int i = 0; i < length; ++i)
        re[static_cast<size_t> (order[i])] = window[static_cast<size_t> (i)] * signal.samples[static_cast<size_t> (first + i)];
    for (int i = length; i < size; ++i)
        re[static_cast<size_t> (order[i])] = 0.0f;
    std::fill (im.begin(), im.end(), 0.0f);
    fft.performOnBitReversed (re.data(), im.data());
    peak = 0.0;
    for (size_t k = 0; k < magnitude.size(); ++k)
    {
        // The same float hypot gives, without its care for overflow that float squares in double never reach.
        magnitude[k] = static_cast<float> (std::sqrt (static_cast<double> (re[k]) * re[k] + static_cast<double> (im[k]) * im[k]));
        peak = std::max (peak, static_cast<double> (magnitude[k]));
    }
    measuredFirst = first;
    return true;
}

double ShortSpectra::partial (double hz) const
{
    const double binHz = signal.sampleRate / size;
    const double spread = hz * (std::pow (2.0, 0.5 / 12.0) - 1.0);
    const int lo = std::max (1, static_cast<int> (std::floor ((hz - spread) / binHz)));
    const int hi = std::min (static_cast<int> (magnitude.size()) - 1, static_cast<int> (std::ceil ((hz + spread) / binHz)));
    double best = 0.0;
    for (int k = lo; k <= hi; ++k)
        best = std::max (best, static_cast<double> (magnitude[static_cast<size_t> (k)]));
    return best;
}
} // namespace vt::audionotes
