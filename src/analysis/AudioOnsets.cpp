#include "analysis/AudioOnsets.h"
#include "analysis/RadixTwoFft.h"
#include "analysis/WideClones.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>

namespace vt::audionotes
{
std::vector<float> spectralFlux (const AnalysisSignal& signal, int hop, int frames)
{
    std::vector<float> flux (static_cast<size_t> (std::max (0, frames)), 0.0f);
    const auto n = static_cast<std::int64_t> (signal.samples.size());
    if (n == 0 || frames <= 0 || hop <= 0 || ! (signal.sampleRate > 0.0))
        return flux;
    int size = 64;
    while (size < 0.023 * signal.sampleRate)
        size *= 2;
    const RadixTwoFft fft (size);
    std::vector<float> window (static_cast<size_t> (size));
    for (int i = 0; i < size; ++i)
        window[static_cast<size_t> (i)] = static_cast<float> (0.5 - 0.5 * std::cos (2.0 * 3.14159265358979323846 * i / size));
    float peak = 0.0f;
    for (const float v : signal.samples)
        peak = std::max (peak, std::abs (v));
    if (! (peak > 0.0f))
        return flux;
    // A full-scale partial reads about log(101); one 40 dB down about log(2).
    const float gain = 100.0f / (peak * static_cast<float> (size) * 0.25f);
    const int half = size / 2;
    std::vector<float> re (static_cast<size_t> (size)), im (static_cast<size_t> (size));
    std::vector<float> previous (static_cast<size_t> (half), 0.0f), current (static_cast<size_t> (half));
    const int* const order = fft.bitReversedIndex();
    for (int t = 0; t < frames; ++t)
    {
        const std::int64_t start = static_cast<std::int64_t> (t) * hop - half;
        for (int i = 0; i < size; ++i)
        {
            const std::int64_t j = start + i;
            const auto at = static_cast<size_t> (order[i]);
            re[at] = j >= 0 && j < n ? signal.samples[static_cast<size_t> (j)] * window[static_cast<size_t> (i)] : 0.0f;
            im[at] = 0.0f;
        }
        fft.performOnBitReversed (re.data(), im.data());
        double sum = 0.0;
        for (int k = 1; k < half; ++k)
        {
            const float magnitude = std::sqrt (re[static_cast<size_t> (k)] * re[static_cast<size_t> (k)] + im[static_cast<size_t> (k)] * im[static_cast<size_t> (k)]);
            current[static_cast<size_t> (k)] = std::log1p (gain * magnitude);
            sum += std::max (0.0f, current[static_cast<size_t> (k)] - previous[static_cast<size_t> (k)]);
        }
        flux[static_cast<size_t> (t)] = t == 0 ? 0.0f : static_cast<float> (sum / half);
        previous.swap (current);
    }
    return flux;
}

std::vector<Onset> pickOnsets (const std::vector<float>& flux, double secondsPerFrame)
{
    std::vector<Onset> onsets;
    const int n = static_cast<int> (flux.size());
    if (n < 3 || ! (secondsPerFrame > 0.0))
        return onsets;
    const int around = std::max (2, static_cast<int> (std::lround (0.05 / secondsPerFrame)));
    const int apart = std::max (1, static_cast<int> (std::lround (0.03 / secondsPerFrame)));
    const double mean = std::accumulate (flux.begin(), flux.end(), 0.0) / n;
    const double margin = std::max (1.0e-4, 0.5 * mean);
    std::vector<float> scratch;
    for (int t = 1; t + 1 < n; ++t)
    {
        const float v = flux[static_cast<size_t> (t)];
        const int from = std::max (0, t - apart), to = std::min (n - 1, t + apart);
        if (v < *std::max_element (flux.begin() + from, flux.begin() + to + 1) || ! (v > flux[static_cast<size_t> (t - 1)]))
            continue;
        const int a = std::max (0, t - around), b = std::min (n - 1, t + around);
        scratch.assign (flux.begin() + a, flux.begin() + b + 1);
        std::nth_element (scratch.begin(), scratch.begin() + static_cast<long> (scratch.size() / 2), scratch.end());
        const double median = scratch[scratch.size() / 2];
        if (v > median + margin)
            onsets.push_back ({ t, static_cast<float> (v - median), static_cast<float> (v / std::max (1.0e-6, median)) });
    }
    return onsets;
}
} // namespace vt::audionotes

namespace vt::audionotes
{
namespace
{
/** A harmonic's windowed phasor at one sample, or its sum over a chunk: (cosine, sine). */
using PhasorPair = double __attribute__ ((vector_size (16)));
/** Two harmonics' phasors side by side. */
using PhasorQuad = double __attribute__ ((vector_size (32)));
/** The harmonics summed in one pass over a chunk at the most. */
constexpr size_t phasorGroup = 4;

/** The sums over `length` samples of `width` harmonics' phasors (`pairs`, each sample's side
    by side) times the samples, into `sums` (cosine, sine, cosine...): each lane adds its
    products in sample order, as a scalar sum would. */
template <size_t width>
inline void sumPhasors (const float* samples, const double* pairs, int length, double* sums) noexcept
{
    constexpr size_t quads = width / 2, doubles = 2 * width;
    std::array<PhasorQuad, quads == 0 ? 1 : quads> acc {};
    PhasorPair tail {};
    for (int i = 0; i < length; ++i)
    {
        const double x = samples[i];
        const double* const p = pairs + static_cast<size_t> (i) * doubles;
        for (size_t q = 0; q < quads; ++q)
        {
            PhasorQuad v;
            std::memcpy (&v, p + 4 * q, sizeof v);
            acc[q] += x * v;
        }
        if constexpr (width % 2 == 1)
        {
            PhasorPair v;
            std::memcpy (&v, p + 4 * quads, sizeof v);
            tail += x * v;
        }
    }
    for (size_t q = 0; q < quads; ++q)
        std::memcpy (sums + 4 * q, &acc[q], sizeof acc[q]);
    if constexpr (width % 2 == 1)
        std::memcpy (sums + 4 * quads, &tail, sizeof tail);
}

// Built for AVX2 and the baseline: the sums are the same in both.
VT_WIDE_CLONES
void sumPhasorGroup (const float* samples, const double* pairs, int length, size_t width, double* sums) noexcept
{
    switch (width)
    {
        case 4: sumPhasors<4> (samples, pairs, length, sums); break;
        case 3: sumPhasors<3> (samples, pairs, length, sums); break;
        case 2: sumPhasors<2> (samples, pairs, length, sums); break;
        default: sumPhasors<1> (samples, pairs, length, sums); break;
    }
}
} // namespace

std::vector<float> harmonicAmplitude (const AnalysisSignal& signal, int hop, int from, int to, double pitch, double avoid, int harmonicCount,
                                      double shortestWindow)
{
    std::vector<float> out (static_cast<size_t> (std::max (0, to - from)), 0.0f);
    const auto n = static_cast<std::int64_t> (signal.samples.size());
    const double rate = signal.sampleRate;
    if (out.empty() || n == 0 || hop <= 0 || ! (rate > 0.0) || ! (pitch > 0.0))
        return out;
    const auto hz = [] (double key) { return 440.0 * std::pow (2.0, (key - 69.0) / 12.0); };
    const double f0 = hz (pitch);
    const double top = std::min (5000.0, 0.45 * rate);
    std::vector<double> harmonics;
    const auto shared = [&] (double f) {
        if (! (avoid > 0.0))
            return false;
        const double g = hz (avoid);
        const double k = std::max (1.0, std::round (f / g));
        return std::abs (12.0 * std::log2 (f / (k * g))) < 0.5;
    };
    for (int h = 1; h <= harmonicCount && h * f0 < top; ++h)
        if (! shared (h * f0))
            harmonics.push_back (h * f0);
    if (harmonics.empty())
        for (int h = 1; h <= harmonicCount && h * f0 < top; ++h)
            harmonics.push_back (h * f0);
    if (harmonics.empty())
        return out;
    // Long enough that the window's main lobe keeps clear of the other pitch's harmonics.
    double nearest = rate;
    if (avoid > 0.0)
        for (const double f : harmonics)
        {
            const double g = hz (avoid);
            nearest = std::min ({ nearest, std::abs (f - g * std::floor (f / g)), std::abs (g * std::ceil (f / g) - f) });
        }
    const double seconds = std::clamp (2.7 / std::max (1.0, nearest), shortestWindow, std::max (shortestWindow, 0.09));
    const int length = std::max (static_cast<int> (seconds * rate), static_cast<int> (std::ceil (3.0 * rate / f0))) | 1;
    const int half = length / 2;
    std::vector<float> window (static_cast<size_t> (length));
    double windowSum = 0.0;
    for (int i = 0; i < length; ++i)
    {
        window[static_cast<size_t> (i)] = static_cast<float> (0.5 - 0.5 * std::cos (2.0 * 3.14159265358979323846 * (i + 0.5) / length));
        windowSum += window[static_cast<size_t> (i)];
    }
    // Each harmonic's windowed phasor, the same for every frame, as (cosine, sine) pairs: the
    // harmonics in groups of up to four, each sample's pairs of a group side by side, so that one
    // pass over the chunk sums a group's four phasors in pairs of lanes.
    const size_t harmonicCountUsed = harmonics.size();
    // Every entry is written below: left unset here rather than cleared first.
    const std::unique_ptr<double[]> tables (new double[2 * harmonicCountUsed * static_cast<size_t> (length)]);
    for (size_t h = 0; h < harmonicCountUsed; ++h)
    {
        const size_t group = h / phasorGroup * phasorGroup;
        const size_t width = std::min (phasorGroup, harmonicCountUsed - group);
        double* const pairs = tables.get() + 2 * (group * static_cast<size_t> (length) + (h - group));
        const double w = 2.0 * 3.14159265358979323846 * harmonics[h] / rate;
        // The phasor turns by one step a sample, set afresh from the angle every 64 samples so
        // that the rounding of the turns never adds up.
        const double stepCos = std::cos (w), stepSin = std::sin (w);
        double c = 1.0, s = 0.0;
        for (int i = 0; i < length; ++i)
        {
            if ((i & 63) == 0)
            {
                c = std::cos (w * i);
                s = std::sin (w * i);
            }
            pairs[2 * static_cast<size_t> (i) * width] = window[static_cast<size_t> (i)] * c;
            pairs[2 * static_cast<size_t> (i) * width + 1] = window[static_cast<size_t> (i)] * s;
            const double turned = c * stepCos - s * stepSin;
            s = s * stepCos + c * stepSin;
            c = turned;
        }
    }
    std::vector<float> edge (static_cast<size_t> (length));
    // Every other frame measured, the ones between halfway.
    for (int t = from; t < to; t += (t + 2 < to ? 2 : 1))
    {
        const std::int64_t start = static_cast<std::int64_t> (t) * hop - half;
        const float* samples = nullptr;
        if (start >= 0 && start + length <= n)
            samples = signal.samples.data() + start;
        else
        {
            for (int i = 0; i < length; ++i)
            {
                const std::int64_t j = start + i;
                edge[static_cast<size_t> (i)] = j >= 0 && j < n ? signal.samples[static_cast<size_t> (j)] : 0.0f;
            }
            samples = edge.data();
        }
        // Each harmonic's sum adds its terms in sample order, and the power adds the harmonics in
        // theirs, whatever the grouping.
        double power = 0.0;
        for (size_t group = 0; group < harmonicCountUsed; group += phasorGroup)
        {
            const double* const pairs = tables.get() + 2 * group * static_cast<size_t> (length);
            std::array<double, 2 * phasorGroup> sums {};
            sumPhasorGroup (samples, pairs, length, std::min (phasorGroup, harmonicCountUsed - group), sums.data());
            for (size_t h = group; h < std::min (group + phasorGroup, harmonicCountUsed); ++h)
            {
                const double re = sums[2 * (h - group)], im = sums[2 * (h - group) + 1];
                power += re * re + im * im;
            }
        }
        out[static_cast<size_t> (t - from)] = static_cast<float> (2.0 * std::sqrt (power) / windowSum);
    }
    for (int t = from + 1; t + 1 < to; t += 2)
        out[static_cast<size_t> (t - from)] = 0.5f * (out[static_cast<size_t> (t - from - 1)] + out[static_cast<size_t> (t - from + 1)]);
    return out;
}

std::vector<float> highBandPower (const AnalysisSignal& signal, int hop, int from, int to, double fromHz)
{
    std::vector<float> out (static_cast<size_t> (std::max (0, to - from)), 0.0f);
    const auto n = static_cast<std::int64_t> (signal.samples.size());
    if (out.empty() || n == 0 || hop <= 0 || ! (signal.sampleRate > 0.0))
        return out;
    int size = 16;
    while (size < 0.0116 * signal.sampleRate)
        size *= 2;
    const RadixTwoFft fft (size);
    const int half = size / 2;
    const int lowest = std::clamp (static_cast<int> (std::ceil (fromHz * size / signal.sampleRate)), 1, half);
    std::vector<float> re (static_cast<size_t> (size)), im (static_cast<size_t> (size));
    const int* const order = fft.bitReversedIndex();
    for (int t = from; t < to; ++t)
    {
        const std::int64_t start = static_cast<std::int64_t> (t) * hop - half;
        for (int i = 0; i < size; ++i)
        {
            const std::int64_t j = start + i;
            const auto at = static_cast<size_t> (order[i]);
            const float window = static_cast<float> (0.5 - 0.5 * std::cos (2.0 * 3.14159265358979323846 * i / size));
            re[at] = j >= 0 && j < n ? signal.samples[static_cast<size_t> (j)] * window : 0.0f;
            im[at] = 0.0f;
        }
        fft.performOnBitReversed (re.data(), im.data());
        double power = 0.0;
        for (int k = lowest; k < half; ++k)
            power += re[static_cast<size_t> (k)] * re[static_cast<size_t> (k)] + im[static_cast<size_t> (k)] * im[static_cast<size_t> (k)];
        out[static_cast<size_t> (t - from)] = static_cast<float> (power);
    }
    return out;
}

namespace
{
/** A climb breaks where the level rises again by this share of the whole rise. */
constexpr float climbBreak = 0.05f;

/** Where the climb to `amplitude[top]` starts (an index), walking back from `top` until the
    level rises again by more than `rise` above the lowest reached; -1 unless the level before
    the quietest of [0, at] stood above `amplitude[at]` (a ringing falling into the trough) and
    that climb starts after the trough, above it. */
int lastClimbFoot (const std::vector<float>& amplitude, int at, int top, float rise)
{
    const auto a = [&amplitude] (int t) { return amplitude[static_cast<size_t> (t)]; };
    int quietest = 0;
    for (int t = 0; t <= at; ++t)
        if (a (t) <= a (quietest))
            quietest = t;
    if (! (*std::max_element (amplitude.begin(), amplitude.begin() + quietest + 1) > a (at)))
        return -1;
    int foot = top;
    for (int t = top; t > 0 && a (t - 1) <= a (foot) + rise; --t)
        if (a (t - 1) < a (foot))
            foot = t - 1;
    return foot > quietest && a (foot) > a (quietest) ? foot : -1;
}
} // namespace

int harmonicOnset (const AnalysisSignal& signal, int hop, int from, int at, int peakUntil, double pitch, double avoid)
{
    if (from >= at)
        return at;
    peakUntil = std::max (peakUntil, at + 1);
    const auto amplitude = harmonicAmplitude (signal, hop, from, peakUntil, pitch, avoid);
    const auto a = [&] (int t) { return amplitude[static_cast<size_t> (t - from)]; };
    float quietest = a (at), loudest = 0.0f;
    for (int t = from; t <= at; ++t)
        quietest = std::min (quietest, a (t));
    for (int t = at; t < peakUntil; ++t)
        loudest = std::max (loudest, a (t));
    if (! (loudest > quietest))
        return at;
    // Where the rise from `floor` crosses a tenth and a half of the way, drawn back along its
    // slope to where it left the quiet: a slow attack starts well before it is loud.
    const auto crossing = [&] (float share, float floor, int earliest) {
        const float threshold = floor + (loudest - floor) * share;
        int t = at;
        while (t < peakUntil - 1 && a (t) < threshold)
            ++t;
        while (t > earliest && a (t - 1) >= threshold)
            --t;
        return t;
    };
    int tenth = crossing (0.1f, quietest, from), half = std::max (tenth, crossing (0.5f, quietest, from));
    // Louder before its quietest than where the note was found, the key was still ringing (a
    // note at it before, or its neighbour's partials beating): what climbs out of that trough
    // and falls back is the ringing, and the note rises from the foot of its own last climb.
    if (const int climb = lastClimbFoot (amplitude, at - from, half - from, (loudest - quietest) * climbBreak); climb > 0)
    {
        const int trough = from + climb;
        tenth = crossing (0.1f, a (trough), trough);
        half = std::max (tenth, crossing (0.5f, a (trough), trough));
    }
    return std::max (from, tenth - (half - tenth) * 2 / 5);
}
} // namespace vt::audionotes
