/*
 * Measures magnitude spectra of short windows of a signal and answers how strong a given frequency
 * is in them. measure picks the window, takes it from a small store or transforms it, and makes it
 * current; partial and strongest then read that current spectrum, so measure has to succeed first.
 * The scratch buffers and the store change with each new window, so one object should not be
 * measured from two threads at once.
 */
#include "analysis/AudioShortSpectra.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vt::audionotes
{
namespace
{
// The smallest power of two that holds the window, at least 256: 0.05 seconds at 44100 Hz is 2205
// samples and gives 4096.
int fftSizeFor (double windowSeconds, double rate)
{
    int n = 256;
    while (n < windowSeconds * rate)
        n *= 2;
    return n;
}
} // namespace

// Keeps a reference to the signal, which must outlive this object.
ShortSpectra::ShortSpectra (const AnalysisSignal& s, double windowSeconds)
    : signal (s), size (fftSizeFor (windowSeconds, s.sampleRate)), fft (size), re (static_cast<size_t> (size)), im (static_cast<size_t> (size)),
      window (static_cast<size_t> (size))
{
    length = std::min (size, static_cast<int> (std::lround (windowSeconds * s.sampleRate)));
    // The half-sample shift makes the window symmetric, with no weight of exactly 0 at its ends.
    for (int i = 0; i < length; ++i)
        window[static_cast<size_t> (i)] = static_cast<float> (0.5 - 0.5 * std::cos (2.0 * std::numbers::pi * (i + 0.5) / length));
}

bool ShortSpectra::measure (double seconds)
{
    const auto first = static_cast<long> (std::lround (seconds * signal.sampleRate)) - length / 2;
    // The spectrum measured before stays current on failure, so partial would still answer from
    // it.
    if (first < 0 || first + length > static_cast<long> (signal.samples.size()))
        return false;
    if (magnitude != nullptr && keptFirst[current] == first)
        return true;
    for (size_t k = 0; k < keptFirst.size(); ++k)
        if (keptFirst[k] == first)
        {
            current = k;
            magnitude = kept[k].data();
            peak = keptPeak[k];
            return true;
        }
    if (kept.size() < static_cast<size_t> (keptWindows))
    {
        kept.emplace_back (static_cast<size_t> (size / 2));
        keptFirst.push_back (first);
        keptPeak.push_back (0.0);
        current = kept.size() - 1;
    }
    else
    {
        // Windows are replaced in the order they were measured; reading one back does not make it
        // younger.
        current = oldest;
        oldest = (oldest + 1) % kept.size();
    }
    auto& out = kept[current];
    // Written straight into the transform's bit-reversed order, the padding after the window too.
    const int* const order = fft.bitReversedIndex();
    for (int i = 0; i < length; ++i)
        re[static_cast<size_t> (order[i])] = window[static_cast<size_t> (i)] * signal.samples[static_cast<size_t> (first + i)];
    // The buffer still holds the last transform's output, so the padding must be cleared each
    // time.
    for (int i = length; i < size; ++i)
        re[static_cast<size_t> (order[i])] = 0.0f;
    std::fill (im.begin(), im.end(), 0.0f);
    fft.performOnBitReversed (re.data(), im.data());
    peak = 0.0;
    for (size_t k = 0; k < out.size(); ++k)
    {
        // The same float hypot gives, without its care for overflow that float squares in double never reach.
        out[k] = static_cast<float> (std::sqrt (static_cast<double> (re[k]) * re[k] + static_cast<double> (im[k]) * im[k]));
        peak = std::max (peak, static_cast<double> (out[k]));
    }
    keptFirst[current] = first;
    keptPeak[current] = peak;
    magnitude = out.data();
    return true;
}

double ShortSpectra::partial (double hz) const
{
    if (magnitude == nullptr)
        return 0.0;
    const double binHz = signal.sampleRate / size;
    // For 440 Hz this is about 12.9 Hz; with bins of 10.77 Hz the search covers bins 39 to 43. Bin
    // 0, the constant part, is left out, and a frequency above the last bin gives 0.
    const double spread = hz * (std::pow (2.0, 0.5 / 12.0) - 1.0);
    const int lo = std::max (1, static_cast<int> (std::floor ((hz - spread) / binHz)));
    const int hi = std::min (size / 2 - 1, static_cast<int> (std::ceil ((hz + spread) / binHz)));
    double best = 0.0;
    for (int k = lo; k <= hi; ++k)
        best = std::max (best, static_cast<double> (magnitude[static_cast<size_t> (k)]));
    return best;
}
} // namespace vt::audionotes
