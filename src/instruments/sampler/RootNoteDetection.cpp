/*
 * Estimates a sample's pitch by comparing a stretch of it with delayed copies of itself. The
 * stretch is centred and checked for energy, then correlationAt scores each candidate delay into a
 * table. The shortest delay that peaks near the best score becomes the period, and from it the
 * note.
 */
#include "instruments/sampler/RootNoteDetection.h"
#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
/** Normalised correlation of the window with itself shifted by lag; 0 when either part is silent. */
double correlationAt (const float* x, int n, int lag) noexcept
{
    // Each part has its own energy sum, so a tone that fades across the window still scores close
    // to 1 at its period.
    double a = 0.0, e1 = 0.0, e2 = 0.0;
    for (int k = 0; k < n - lag; ++k)
    {
        const double u = x[k], v = x[k + lag];
        a += u * v;
        e1 += u * u;
        e2 += v * v;
    }
    const double norm = std::sqrt (e1 * e2);
    return norm >= 1.0e-10 ? a / norm : 0.0;
}
} // namespace

int detectRootNote (const float* samples, int count, double sampleRate) noexcept
{
    if (samples == nullptr || count <= 0 || ! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
        return -1;

    const int n = std::min (count, 4096);
    const int minLag = std::max (2, static_cast<int> (sampleRate / 4000.0));
    const int maxLag = std::min (static_cast<int> (std::min (sampleRate / 30.0, 1.0e9)), n / 2);
    if (minLag >= maxLag)
        return -1;

    // 100000 frames start at 25000; 5000 frames start at 904, the last place where a full window
    // fits.
    const int offset = std::max (0, std::min (count - n, count / 4));

    // Without its mean, so a DC offset neither hides a pitch nor passes for one.
    double mean = 0.0;
    for (int k = 0; k < n; ++k)
        mean += samples[offset + k];
    mean /= n;
    std::vector<float> window (static_cast<size_t> (n));
    double energy = 0.0;
    for (int k = 0; k < n; ++k)
    {
        window[static_cast<size_t> (k)] = static_cast<float> (samples[offset + k] - mean);
        energy += static_cast<double> (window[static_cast<size_t> (k)]) * window[static_cast<size_t> (k)];
    }
    // Written as a negation so that a NaN energy is refused too.
    if (! (energy >= 1.0e-10))
        return -1;
    const float* x = window.data();

    // One lag beyond each end, so that both ends can be judged as peaks.
    const int first = minLag - 1, last = maxLag;
    std::vector<double> r (static_cast<size_t> (last - first + 1));
    for (int lag = first; lag <= last; ++lag)
        r[static_cast<size_t> (lag - first)] = correlationAt (x, n, lag);
    const auto at = [&] (int lag) { return r[static_cast<size_t> (lag - first)]; };

    double best = 0.0;
    for (int lag = minLag; lag < maxLag; ++lag)
        best = std::max (best, at (lag));
    if (best < 0.5)
        return -1;

    for (int lag = minLag; lag < maxLag; ++lag)
    {
        const double v = at (lag);
        if (v < 0.9 * best || v < at (lag - 1) || v < at (lag + 1))
            continue;

        const double left = at (lag - 1), right = at (lag + 1);
        const double curvature = left - 2.0 * v + right;
        // Neighbours 0.8 and 0.9 around a peak of 1.0 give a shift of 0.17 towards the higher one.
        // At 44100 Hz, lag 100 then becomes 100.17, about 440.3 Hz, note 69.
        const double shift = std::abs (curvature) > 1.0e-12 ? std::clamp (0.5 * (left - right) / curvature, -0.5, 0.5) : 0.0;
        const double period = lag + shift;
        const double note = 12.0 * std::log2 (sampleRate / period / 440.0) + 69.0;
        if (! std::isfinite (note))
            return -1;
        return static_cast<int> (std::clamp (std::round (note), 0.0, 127.0));
    }
    // Reached when the strong scores only slope towards an end of the range and none is a peak.
    return -1;
}
