#include "analysis/AudioOnsets.h"
#include "analysis/RadixTwoFft.h"

#include <algorithm>
#include <cmath>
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
    // Each harmonic's windowed phasor, the same for every frame.
    std::vector<double> tables (2 * harmonics.size() * static_cast<size_t> (length));
    for (size_t h = 0; h < harmonics.size(); ++h)
    {
        const double w = 2.0 * 3.14159265358979323846 * harmonics[h] / rate;
        double* const cosines = tables.data() + 2 * h * static_cast<size_t> (length);
        double* const sines = cosines + length;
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
            cosines[i] = window[static_cast<size_t> (i)] * c;
            sines[i] = window[static_cast<size_t> (i)] * s;
            const double turned = c * stepCos - s * stepSin;
            s = s * stepCos + c * stepSin;
            c = turned;
        }
    }
    std::vector<double> chunk (static_cast<size_t> (length));
    // Every other frame measured, the ones between halfway.
    for (int t = from; t < to; t += (t + 2 < to ? 2 : 1))
    {
        const std::int64_t start = static_cast<std::int64_t> (t) * hop - half;
        if (start >= 0 && start + length <= n)
            std::copy_n (signal.samples.begin() + static_cast<std::ptrdiff_t> (start), length, chunk.begin());
        else
            for (int i = 0; i < length; ++i)
            {
                const std::int64_t j = start + i;
                chunk[static_cast<size_t> (i)] = j >= 0 && j < n ? signal.samples[static_cast<size_t> (j)] : 0.0;
            }
        double power = 0.0;
        const double* const samples = chunk.data();
        // Four harmonics a pass over the chunk, then the rest one by one: each sum still adds its
        // terms in the same order, and the power adds the harmonics in theirs.
        size_t h = 0;
        for (; h + 3 < harmonics.size(); h += 4)
        {
            const double* const c0 = tables.data() + 2 * h * static_cast<size_t> (length);
            const double* const s0 = c0 + length;
            const double* const c1 = s0 + length;
            const double* const s1 = c1 + length;
            const double* const c2 = s1 + length;
            const double* const s2 = c2 + length;
            const double* const c3 = s2 + length;
            const double* const s3 = c3 + length;
            double re0 = 0.0, im0 = 0.0, re1 = 0.0, im1 = 0.0, re2 = 0.0, im2 = 0.0, re3 = 0.0, im3 = 0.0;
            for (int i = 0; i < length; ++i)
            {
                const double x = samples[i];
                re0 += x * c0[i];
                im0 += x * s0[i];
                re1 += x * c1[i];
                im1 += x * s1[i];
                re2 += x * c2[i];
                im2 += x * s2[i];
                re3 += x * c3[i];
                im3 += x * s3[i];
            }
            power += re0 * re0 + im0 * im0;
            power += re1 * re1 + im1 * im1;
            power += re2 * re2 + im2 * im2;
            power += re3 * re3 + im3 * im3;
        }
        for (; h < harmonics.size(); ++h)
        {
            const double* const cosines = tables.data() + 2 * h * static_cast<size_t> (length);
            const double* const sines = cosines + length;
            double re = 0.0, im = 0.0;
            for (int i = 0; i < length; ++i)
            {
                re += samples[i] * cosines[i];
                im += samples[i] * sines[i];
            }
            power += re * re + im * im;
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
