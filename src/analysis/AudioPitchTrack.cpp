#include "analysis/AudioPitchTrack.h"
#include "analysis/AudioPitchHolds.h"
#include "analysis/AudioPitchOctaveHolds.h"
#include "analysis/RadixTwoFft.h"
#include "analysis/WideClones.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace vt::audionotes
{
namespace
{
constexpr double pi = 3.14159265358979323846;
/** Decimation's outputs filtered at once, one a lane. */
using DecimationLanes = float __attribute__ ((vector_size (32)));
constexpr std::int64_t decimationLanes = 8;

/** Eight floats at once. */
using TrackerLanes = float __attribute__ ((vector_size (32)));

/** From the transform (`re`, `im`) of a window in the real part and a longer span in the
    imaginary part, the cross-spectrum conj(A) B of the window's transform A and the span's B,
    eight bins at once where they fit: each bin's arithmetic as one bin alone would do it. */
void crossSpectrum (const float* re, const float* im, int size, float* outRe, float* outIm) noexcept
{
    const auto one = [&] (int j) {
        const int m = (size - j) & (size - 1);
        const float zr = re[j], zi = im[j];
        const float mr = re[m], mi = -im[m];
        const float ar = 0.5f * (zr + mr), ai = 0.5f * (zi + mi);  // the window's transform
        const float br = 0.5f * (zi - mi), bi = -0.5f * (zr - mr); // the longer span's
        outRe[j] = ar * br + ai * bi;                               // conj(A) B
        outIm[j] = ar * bi - ai * br;
    };
    one (0);
    int j = 1;
    // Bins j..j+7 pair with size-j..size-j-7: a block read forwards, its lanes reversed.
    for (; j + 8 <= size; j += 8)
    {
        TrackerLanes zr, zi, fr, fi;
        std::memcpy (&zr, re + j, sizeof zr);
        std::memcpy (&zi, im + j, sizeof zi);
        std::memcpy (&fr, re + size - j - 7, sizeof fr);
        std::memcpy (&fi, im + size - j - 7, sizeof fi);
        const TrackerLanes mr = __builtin_shufflevector (fr, fr, 7, 6, 5, 4, 3, 2, 1, 0);
        const TrackerLanes mi = -__builtin_shufflevector (fi, fi, 7, 6, 5, 4, 3, 2, 1, 0);
        const TrackerLanes ar = 0.5f * (zr + mr), ai = 0.5f * (zi + mi);
        const TrackerLanes br = 0.5f * (zi - mi), bi = -0.5f * (zr - mr);
        const TrackerLanes pr = ar * br + ai * bi, pi = ar * bi - ai * br;
        std::memcpy (outRe + j, &pr, sizeof pr);
        std::memcpy (outIm + j, &pi, sizeof pi);
    }
    for (; j < size; ++j)
        one (j);
}

/** The rates and sizes of the tracker at an analysis rate. */
struct TrackerGeometry
{
    explicit TrackerGeometry (double rate)
        : hop (std::max (1, static_cast<int> (std::lround (0.0058 * rate)))),
          window (std::max (16, static_cast<int> (std::lround (0.046 * rate)))),
          shortestPeriod (std::max (2, static_cast<int> (std::floor (rate / (440.0 * std::pow (2.0, (highestTrackedPitch - 69.0) / 12.0)))))),
          longestPeriod (std::max (shortestPeriod + 2, static_cast<int> (std::ceil (rate / (440.0 * std::pow (2.0, (lowestTrackedPitch - 69.0) / 12.0))))))
    {
        while (fftSize < window + longestPeriod + 1)
            fftSize *= 2;
    }
    int hop, window, shortestPeriod, longestPeriod, fftSize = 16;
};

/** The thresholds' weights: a beta distribution (2, 11.33) over 0.01..1, mean about 0.15;
    cumulative[k] is the weight of thresholds 0.01..k / 100. */
const std::array<double, 101>& cumulativeThresholdWeights()
{
    static const std::array<double, 101> table = [] {
        std::array<double, 101> c {};
        constexpr double a = 2.0, b = 11.33;
        double sum = 0.0;
        std::array<double, 101> w {};
        for (int k = 1; k <= 100; ++k)
        {
            const double s = std::min (0.995, k / 100.0);
            w[static_cast<size_t> (k)] = std::pow (s, a - 1.0) * std::pow (1.0 - s, b - 1.0);
            sum += w[static_cast<size_t> (k)];
        }
        for (int k = 1; k <= 100; ++k)
            c[static_cast<size_t> (k)] = c[static_cast<size_t> (k - 1)] + w[static_cast<size_t> (k)] / sum;
        return c;
    }();
    return table;
}

/** The weight of the thresholds s with low < s <= high. */
double thresholdWeightBetween (double low, double high)
{
    const auto& c = cumulativeThresholdWeights();
    const auto index = [] (double v) { return std::clamp (static_cast<int> (std::floor (v * 100.0 + 1.0e-9)), 0, 100); };
    const int from = index (low), to = index (high);
    return to > from ? c[static_cast<size_t> (to)] - c[static_cast<size_t> (from)] : 0.0;
}

double pitchOfPeriod (double period, double rate)
{
    return 69.0 + 12.0 * std::log2 (rate / period / 440.0);
}

constexpr int maxCandidates = 6;
constexpr double binSemitones = 0.2;

/** The Viterbi pass over the frames' candidates: voiced pitch bins plus one unvoiced state. */
class PitchPath
{
public:
    PitchPath (int frames) : frameCount (frames)
    {
        back.assign (static_cast<size_t> (frames) * static_cast<size_t> (states()), 0);
        value.assign (static_cast<size_t> (bins), 0.0);
        next.assign (static_cast<size_t> (bins), 0.0);
        observed.assign (static_cast<size_t> (bins), 0.0);
        spread.assign (static_cast<size_t> (bins), 0.0);
        spreadFrom.assign (static_cast<size_t> (bins), 0);
    }

    static constexpr int bins = static_cast<int> ((highestTrackedPitch - lowestTrackedPitch) / binSemitones) + 1;
    static int states() noexcept { return bins + 1; }
    static double pitchOfBin (int b) noexcept { return lowestTrackedPitch + b * binSemitones; }

    void addFrame (int t, const PitchCandidate* candidates, int count)
    {
        constexpr double floorProbability = 1.0e-5, width = 0.25;
        const double logFloor = std::log (floorProbability);
        std::fill (observed.begin(), observed.end(), logFloor);
        double voiced = 0.0;
        for (int i = 0; i < count; ++i)
        {
            const auto& c = candidates[i];
            voiced += c.probability;
            const double centre = (c.pitch - lowestTrackedPitch) / binSemitones;
            const int from = std::max (0, static_cast<int> (std::floor (centre - 4.0))), to = std::min (bins - 1, static_cast<int> (std::ceil (centre + 4.0)));
            for (int b = from; b <= to; ++b)
            {
                const double d = (b - centre) * binSemitones / width;
                const double v = std::log (std::max (floorProbability, c.probability * std::exp (-0.5 * d * d)));
                observed[static_cast<size_t> (b)] = std::max (observed[static_cast<size_t> (b)], v);
            }
        }
        const double unvoicedObserved = std::log (std::max (floorProbability, 1.0 - std::min (1.0, voiced)));

        auto* const from = back.data() + static_cast<size_t> (t) * static_cast<size_t> (states());
        if (t == 0)
        {
            for (int b = 0; b < bins; ++b)
                value[static_cast<size_t> (b)] = logSwitch + observed[static_cast<size_t> (b)];
            unvoiced = unvoicedObserved;
            return;
        }
        // max over j of value[j] - slope |b - j|: one pass up, one pass down.
        for (int b = 0; b < bins; ++b)
        {
            const double own = value[static_cast<size_t> (b)];
            if (b > 0 && spread[static_cast<size_t> (b - 1)] - slope > own)
            {
                spread[static_cast<size_t> (b)] = spread[static_cast<size_t> (b - 1)] - slope;
                spreadFrom[static_cast<size_t> (b)] = spreadFrom[static_cast<size_t> (b - 1)];
            }
            else
            {
                spread[static_cast<size_t> (b)] = own;
                spreadFrom[static_cast<size_t> (b)] = b;
            }
        }
        for (int b = bins - 2; b >= 0; --b)
            if (spread[static_cast<size_t> (b + 1)] - slope > spread[static_cast<size_t> (b)])
            {
                spread[static_cast<size_t> (b)] = spread[static_cast<size_t> (b + 1)] - slope;
                spreadFrom[static_cast<size_t> (b)] = spreadFrom[static_cast<size_t> (b + 1)];
            }
        const auto best = std::max_element (value.begin(), value.end());
        const double bestValue = *best;
        const int bestBin = static_cast<int> (best - value.begin());
        const double jump = bestValue + logJump, wake = unvoiced + logSwitch;
        double top = -std::numeric_limits<double>::infinity();
        for (int b = 0; b < bins; ++b)
        {
            double v = spread[static_cast<size_t> (b)] + logStay;
            int source = spreadFrom[static_cast<size_t> (b)];
            if (jump > v)
            {
                v = jump;
                source = bestBin;
            }
            if (wake > v)
            {
                v = wake;
                source = bins;
            }
            next[static_cast<size_t> (b)] = v + observed[static_cast<size_t> (b)];
            from[b] = static_cast<std::int16_t> (source);
            top = std::max (top, next[static_cast<size_t> (b)]);
        }
        const double rest = unvoiced + logStay, fall = bestValue + logSwitch;
        from[bins] = static_cast<std::int16_t> (rest >= fall ? bins : bestBin);
        unvoiced = std::max (rest, fall) + unvoicedObserved;
        top = std::max (top, unvoiced);
        // Kept near 0, so a long recording loses no precision.
        for (auto& v : next)
            v -= top;
        unvoiced -= top;
        value.swap (next);
    }

    /** The states of the best path, frame by frame (bins for voiced, `bins` for unvoiced). */
    std::vector<int> decode() const
    {
        std::vector<int> path (static_cast<size_t> (frameCount), bins);
        if (frameCount == 0)
            return path;
        const auto best = std::max_element (value.begin(), value.end());
        int state = *best > unvoiced ? static_cast<int> (best - value.begin()) : bins;
        for (int t = frameCount - 1; t >= 0; --t)
        {
            path[static_cast<size_t> (t)] = state;
            if (t > 0)
                state = back[static_cast<size_t> (t) * static_cast<size_t> (states()) + static_cast<size_t> (state)];
        }
        return path;
    }

private:
    // Moving a bin (a fifth of a semitone) from one frame to the next costs `slope`; a leap
    // anywhere costs `logJump`, so an octave for one frame and back costs twice as much.
    static constexpr double slope = 0.35, logJump = -10.0, logSwitch = -4.6, logStay = -0.01;
    int frameCount;
    std::vector<std::int16_t> back;
    std::vector<double> value, next, observed, spread;
    std::vector<int> spreadFrom;
    double unvoiced = 0.0;
};
/** For each lag of [low, high], the difference of `length` samples from `from` against those
    the lag later, over their power (1 where silent), into `d`: four lags at once, each lane
    adding its terms in the same order as one lag alone. Built for AVX2 and the baseline. */
VT_WIDE_CLONES
void lagDifferences (const float* from, int length, int low, int high, double* d) noexcept
{
    using Lags = double __attribute__ ((vector_size (32)));
    using LagSamples = float __attribute__ ((vector_size (16)));
    int tau = low;
    for (; tau + 3 <= high; tau += 4)
    {
        Lags sum {}, power {};
        for (int j = 0; j < length; ++j)
        {
            const double a = from[j];
            LagSamples later;
            std::memcpy (&later, from + j + tau, sizeof later);
            const Lags b = __builtin_convertvector (later, Lags);
            sum += (a - b) * (a - b);
            power += a * a + b * b;
        }
        for (int l = 0; l < 4; ++l)
            d[tau - low + l] = power[l] > 0.0 ? sum[l] / power[l] : 1.0;
    }
    for (; tau <= high; ++tau)
    {
        double sum = 0.0, power = 0.0;
        for (int j = 0; j < length; ++j)
        {
            const double a = from[j], b = from[j + tau];
            sum += (a - b) * (a - b);
            power += a * a + b * b;
        }
        d[tau - low] = power > 0.0 ? sum / power : 1.0;
    }
}

/** The pitch near `pitch` measured over two periods around `centre` (the analysis window
    is long enough for the lowest notes, so it smooths a fast vibrato): the lag within 2.5 %
    of the period (0.4 semitone) whose normalised difference is least. The pitch as given when no clean dip is
    found there. */
double refinePitch (const float* centre, double pitch, double rate)
{
    const double period = rate / (440.0 * std::pow (2.0, (pitch - 69.0) / 12.0));
    const int length = std::max (static_cast<int> (std::ceil (2.0 * period)), static_cast<int> (0.006 * rate));
    const int reach = std::max (2, static_cast<int> (std::ceil (period * 0.025)));
    const int low = std::max (2, static_cast<int> (std::floor (period)) - reach), high = static_cast<int> (std::ceil (period)) + reach;
    const float* const from = centre - (length + high) / 2;
    thread_local std::vector<double> d;
    d.assign (static_cast<size_t> (high - low + 1), 0.0);
    lagDifferences (from, length, low, high, d.data());
    int best = -1;
    for (int i = 1; i + 1 < static_cast<int> (d.size()); ++i)
        if (d[static_cast<size_t> (i)] < d[static_cast<size_t> (i - 1)] && d[static_cast<size_t> (i)] <= d[static_cast<size_t> (i + 1)]
            && (best < 0 || d[static_cast<size_t> (i)] < d[static_cast<size_t> (best)]))
            best = i;
    // Where the period does not repeat cleanly (an onset or a release inside the short
    // window), the long window's pitch stands.
    if (best < 0 || d[static_cast<size_t> (best)] > 0.05)
        return pitch;
    const double a = d[static_cast<size_t> (best - 1)], b = d[static_cast<size_t> (best)], c = d[static_cast<size_t> (best + 1)];
    const double curvature = a - 2.0 * b + c;
    const double shift = curvature > 0.0 ? std::clamp (0.5 * (a - c) / curvature, -0.5, 0.5) : 0.0;
    return pitchOfPeriod (low + best + shift, rate);
}

/** A short note struck out of quiet may end before voicing pays for its two switches on the
    path, all the more where its first frames offer the octave below (the analysis window still
    reaches into the quiet before it): where no frame of the 100 ms after a stroke is voiced,
    the candidate pitch that the most frames there offer, unbroken and each with at least a
    fifth of the weight, is voiced where it holds, if it holds as long as the shortest note.
    A slapped or plucked low note dies so fast that its level falls across the window, and its
    pitch, sliding down onto the key while it is struck, settles only some 60 ms in: its dips
    stay shallow, a tenth of the weight or less, yet they hold one pitch within 15 cents frame
    after frame, which noise does not. Where no pitch has a fifth of the weight,
    a stroke out of quiet (20 dB below the note in the 100 ms before it) takes such a steady
    pitch, followed on after those 100 ms until the next stroke or a voiced frame. */
void voiceStrokes (std::vector<int>& states, const std::vector<PitchCandidate>& candidates, const std::vector<int>& counts, const std::vector<int>& strokes,
                   const std::vector<float>& level, double secondsPerFrame)
{
    constexpr double within = 0.1, shortestNote = 0.045, steadyTolerance = 0.15;
    constexpr float leastWeight = 0.2f, weakWeight = 0.02f, quietBefore = 0.1f;
    const int frames = static_cast<int> (states.size());
    const int reach = std::max (2, static_cast<int> (std::lround (within / secondsPerFrame)));
    const int shortest = std::max (2, static_cast<int> (std::lround (shortestNote / secondsPerFrame)));
    const auto near = [&] (int t, double pitch, double tolerance) {
        float best = 0.0f;
        for (int i = 0; i < counts[static_cast<size_t> (t)]; ++i)
        {
            const auto& c = candidates[static_cast<size_t> (t) * maxCandidates + static_cast<size_t> (i)];
            if (std::abs (c.pitch - pitch) < tolerance)
                best = std::max (best, c.probability);
        }
        return best;
    };
    for (const int o : strokes)
    {
        const int from = std::max (0, o), to = std::min (frames, o + reach);
        if (from >= to || std::any_of (states.begin() + from, states.begin() + to, [] (int b) { return b < PitchPath::bins; }))
            continue;
        // Each candidate's unbroken stretch of frames offering its pitch, weighed by their sum.
        struct Stretch
        {
            double pitch = 0.0, sum = 0.0;
            int from = 0, to = 0;
        };
        std::vector<Stretch> stretches;
        const auto gather = [&] (float least, double tolerance, int until) {
            for (int t = from; t < to; ++t)
                for (int i = 0; i < counts[static_cast<size_t> (t)]; ++i)
                {
                    const auto& candidate = candidates[static_cast<size_t> (t) * maxCandidates + static_cast<size_t> (i)];
                    if (candidate.probability < least)
                        continue;
                    Stretch s { candidate.pitch, 0.0, t, t + 1 };
                    while (s.from > from && near (s.from - 1, s.pitch, tolerance) >= least)
                        --s.from;
                    while (s.to < until && near (s.to, s.pitch, tolerance) >= least)
                        ++s.to;
                    for (int k = s.from; k < s.to; ++k)
                        s.sum += near (k, s.pitch, tolerance);
                    if (s.to - s.from >= shortest)
                        stretches.push_back (s);
                }
        };
        gather (leastWeight, 0.5, to);
        if (stretches.empty())
        {
            int until = std::min (frames, to + reach);
            for (const int other : strokes)
                if (other > o)
                    until = std::min (until, other);
            const auto voiced = std::find_if (states.begin() + to, states.begin() + std::max (until, to), [] (int b) { return b < PitchPath::bins; });
            until = std::max (to, static_cast<int> (voiced - states.begin()));
            gather (weakWeight, steadyTolerance, until);
            const float before = *std::min_element (level.begin() + std::max (0, o - reach), level.begin() + std::max (1, o));
            std::erase_if (stretches, [&] (const Stretch& s) {
                return before >= quietBefore * *std::max_element (level.begin() + s.from, level.begin() + s.to);
            });
        }
        if (stretches.empty())
            continue;
        auto best = *std::max_element (stretches.begin(), stretches.end(), [] (const Stretch& a, const Stretch& b) { return a.sum < b.sum; });
        // The octave below, offered while the window still reaches into the quiet, gives way
        // to the note's own pitch wherever that too holds as long as the shortest note.
        for (const auto& s : stretches)
            if (std::abs (s.pitch - (best.pitch + 12.0)) < 0.5)
                best = s;
        // Only a note that is over soon, its level falling 10 dB below its peak within 100 ms
        // of its pitch: a swell whose pitch the path finds later sounds on.
        const float peak = *std::max_element (level.begin() + best.from, level.begin() + best.to);
        const auto after = level.begin() + std::min (frames, best.to + reach);
        if (best.to >= frames || *std::min_element (level.begin() + best.to, after) >= 0.3f * peak)
            continue;
        const int bin = std::clamp (static_cast<int> (std::lround ((best.pitch - lowestTrackedPitch) / binSemitones)), 0, PitchPath::bins - 1);
        for (int t = best.from; t < best.to; ++t)
            states[static_cast<size_t> (t)] = bin;
    }
}

/** Voices, at their bins, the frames whose held candidate pitch the path passed over. */
void voiceHeldCandidates (std::vector<int>& states, const std::vector<PitchCandidate>& candidates, const std::vector<int>& counts, const std::vector<int>& strokes,
                          const std::vector<int>& softStrokes, double secondsPerFrame)
{
    std::vector<bool> voiced (states.size());
    std::vector<float> pathPitch (states.size(), 0.0f);
    for (size_t t = 0; t < states.size(); ++t)
    {
        voiced[t] = states[t] < PitchPath::bins;
        pathPitch[t] = voiced[t] ? static_cast<float> (PitchPath::pitchOfBin (states[t])) : 0.0f;
    }
    auto held = heldCandidatePitches (voiced, pathPitch, candidates, maxCandidates, counts, strokes, secondsPerFrame);
    const auto split = octaveSplitPitches (voiced, pathPitch, held, candidates, maxCandidates, counts, strokes, softStrokes, secondsPerFrame);
    std::transform (held.begin(), held.end(), split.begin(), held.begin(), [] (float h, float s) { return s > 0.0f ? s : h; });
    for (size_t t = 0; t < states.size(); ++t)
        if (held[t] > 0.0f)
            states[t] = std::clamp (static_cast<int> (std::lround ((held[t] - lowestTrackedPitch) / binSemitones)), 0, PitchPath::bins - 1);
}
} // namespace

AnalysisSignal decimateForAnalysis (const float* x, std::int64_t count, double sampleRate)
{
    AnalysisSignal out;
    if (x == nullptr || count <= 0 || ! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
        return out;
    const int factor = std::max (1, static_cast<int> (std::floor (sampleRate / 20000.0)));
    out.sampleRate = sampleRate / factor;
    const auto clean = [] (float v) { return std::isfinite (v) ? std::clamp (v, -8.0f, 8.0f) : 0.0f; };
    if (factor == 1)
    {
        out.samples.resize (static_cast<size_t> (count));
        std::transform (x, x + count, out.samples.begin(), clean);
        return out;
    }
    // A windowed-sinc low-pass at 90 % of the new Nyquist frequency.
    const int half = 8 * factor;
    std::vector<float> taps (static_cast<size_t> (2 * half + 1));
    const double cutoff = 0.45 / factor;
    double sum = 0.0;
    for (int k = -half; k <= half; ++k)
    {
        const double sinc = k == 0 ? 2.0 * cutoff : std::sin (2.0 * pi * cutoff * k) / (pi * k);
        const double w = 0.42 + 0.5 * std::cos (pi * k / half) + 0.08 * std::cos (2.0 * pi * k / half);
        taps[static_cast<size_t> (k + half)] = static_cast<float> (sinc * w);
        sum += sinc * w;
    }
    for (auto& t : taps)
        t = static_cast<float> (t / sum);
    const std::int64_t outCount = (count + factor - 1) / factor;
    out.samples.resize (static_cast<size_t> (outCount));
    const auto filterOne = [&] (std::int64_t o) {
        const std::int64_t i = o * factor;
        float s = 0.0f;
        const std::int64_t from = std::max<std::int64_t> (-half, -i), to = std::min<std::int64_t> (half, count - 1 - i);
        for (std::int64_t k = from; k <= to; ++k)
            s += taps[static_cast<size_t> (k + half)] * clean (x[i + k]);
        out.samples[static_cast<size_t> (o)] = s;
    };
    // The outputs whose taps all fall inside the input, eight at once, one a lane: each lane adds
    // its taps in the same order as one output alone. The input is cleaned block by block into
    // its `factor` phases (phase r holds x[factor m + r]), so that a tap's eight inputs lie side by
    // side: input o factor + k is phase k mod factor at o + floor (k / factor).
    const std::int64_t firstInner = (half + factor - 1) / factor;
    const std::int64_t innerEnd = count - 1 - half >= 0 ? (count - 1 - half) / factor + 1 : 0;
    std::int64_t o = 0;
    for (; o < std::min (firstInner, outCount); ++o)
        filterOne (o);
    if (innerEnd - o >= decimationLanes)
    {
        const int tapCount = 2 * half + 1;
        std::vector<int> tapPhase (static_cast<size_t> (tapCount)), tapShift (static_cast<size_t> (tapCount));
        for (int k = -half; k <= half; ++k)
        {
            const int r = ((k % factor) + factor) % factor;
            tapPhase[static_cast<size_t> (k + half)] = r;
            tapShift[static_cast<size_t> (k + half)] = (k - r) / factor;
        }
        const int lowShift = tapShift.front(), highShift = tapShift.back();
        constexpr std::int64_t block = 4096;
        const auto span = static_cast<size_t> (block + highShift - lowShift);
        std::vector<float> phases (static_cast<size_t> (factor) * span);
        while (innerEnd - o >= decimationLanes)
        {
            const std::int64_t length = std::min (block, (innerEnd - o) / decimationLanes * decimationLanes);
            const std::int64_t firstM = o + lowShift;
            for (int r = 0; r < factor; ++r)
                for (std::int64_t m = 0; m < length + highShift - lowShift; ++m)
                {
                    const std::int64_t j = (firstM + m) * factor + r;
                    phases[static_cast<size_t> (r) * span + static_cast<size_t> (m)] = j >= 0 && j < count ? clean (x[j]) : 0.0f;
                }
            for (std::int64_t b = 0; b < length; b += decimationLanes)
            {
                DecimationLanes s {};
                for (int k = 0; k < tapCount; ++k)
                {
                    DecimationLanes in;
                    std::memcpy (&in, phases.data() + static_cast<size_t> (tapPhase[static_cast<size_t> (k)]) * span
                                          + static_cast<size_t> (b + tapShift[static_cast<size_t> (k)] - lowShift),
                                 sizeof in);
                    s += taps[static_cast<size_t> (k)] * in;
                }
                std::memcpy (out.samples.data() + o + b, &s, sizeof s);
            }
            o += length;
        }
    }
    for (; o < outCount; ++o)
        filterOne (o);
    return out;
}

std::vector<PitchCandidate> pitchCandidates (const std::vector<float>& d, int shortestPeriod, double rate)
{
    std::vector<PitchCandidate> found;
    const int size = static_cast<int> (d.size());
    double earlierLowest = 1.0;
    for (int tau = std::max (1, shortestPeriod); tau + 1 < size; ++tau)
    {
        const double v = d[static_cast<size_t> (tau)];
        if (! (v < d[static_cast<size_t> (tau - 1)] && v <= d[static_cast<size_t> (tau + 1)]))
            continue;
        // The dip is the first below every threshold in (v, lowest dip before it].
        const double weight = thresholdWeightBetween (v, earlierLowest);
        earlierLowest = std::min (earlierLowest, v);
        if (weight < 1.0e-4)
            continue;
        const double a = d[static_cast<size_t> (tau - 1)], c = d[static_cast<size_t> (tau + 1)];
        const double curvature = a - 2.0 * v + c;
        const double shift = curvature > 1.0e-12 ? std::clamp (0.5 * (a - c) / curvature, -0.5, 0.5) : 0.0;
        const double pitch = pitchOfPeriod (tau + shift, rate);
        if (pitch >= lowestTrackedPitch && pitch <= highestTrackedPitch)
            found.push_back ({ static_cast<float> (pitch), static_cast<float> (weight) });
    }
    std::stable_sort (found.begin(), found.end(), [] (const PitchCandidate& x, const PitchCandidate& y) { return x.probability > y.probability; });
    if (found.size() > static_cast<size_t> (maxCandidates))
        found.resize (static_cast<size_t> (maxCandidates));
    return found;
}

int trackerHop (double sampleRate)
{
    return TrackerGeometry (sampleRate).hop;
}

PitchFrames trackPitch (const AnalysisSignal& signal, const std::vector<int>& strokes, const std::function<bool()>& stopRequested,
                        const std::vector<int>& softStrokes)
{
    PitchFrames out;
    const auto n = static_cast<std::int64_t> (signal.samples.size());
    const double rate = signal.sampleRate;
    if (n == 0 || ! (rate > 0.0))
        return out;
    const TrackerGeometry g (rate);
    const int frames = static_cast<int> (n / g.hop) + 1;
    out.hop = g.hop;
    out.secondsPerFrame = g.hop / rate;
    out.pitch.assign (static_cast<size_t> (frames), 0.0f);
    out.voicing.assign (static_cast<size_t> (frames), 0.0f);
    out.level.assign (static_cast<size_t> (frames), 0.0f);
    out.loudness.assign (static_cast<size_t> (frames), 0.0f);

    // The signal with silence around it, and the running sum of its squares.
    const std::int64_t pad = g.window + g.longestPeriod + 2 * g.hop;
    std::vector<float> x (static_cast<size_t> (n + 2 * pad), 0.0f);
    std::copy (signal.samples.begin(), signal.samples.end(), x.begin() + pad);
    const auto energyOf = [&] (std::int64_t from, std::int64_t length) {
        double sum = 0.0;
        for (const float* v = x.data() + from; v < x.data() + from + length; ++v)
            sum += static_cast<double> (*v) * *v;
        return sum;
    };

    const int size = g.fftSize;
    const RadixTwoFft fft (size);
    // The transforms' inputs are written straight into their bit-reversed order.
    const int* const order = fft.bitReversedIndex();
    std::vector<float> re (static_cast<size_t> (size)), im (static_cast<size_t> (size));
    std::array<std::vector<float>, 2> productRe, productIm;
    for (int k = 0; k < 2; ++k)
    {
        productRe[static_cast<size_t> (k)].assign (static_cast<size_t> (size), 0.0f);
        productIm[static_cast<size_t> (k)].assign (static_cast<size_t> (size), 0.0f);
    }
    std::vector<float> difference (static_cast<size_t> (g.longestPeriod + 1));
    std::vector<PitchCandidate> candidates (static_cast<size_t> (frames) * maxCandidates);
    std::vector<int> candidateCount (static_cast<size_t> (frames), 0);
    const auto regionStart = [&] (int t) { return pad + static_cast<std::int64_t> (t) * g.hop - g.window / 2 - g.longestPeriod / 4; };

    for (int pair = 0; pair < frames; pair += 2)
    {
        if ((pair & 255) == 0 && stopRequested && stopRequested())
            return {};
        const int inPair = std::min (2, frames - pair);
        // Each frame's cross-correlation of its window with the window and the lags after it,
        // through one transform of both at once (real and imaginary parts).
        for (int k = 0; k < inPair; ++k)
        {
            const float* s = x.data() + regionStart (pair + k);
            float* const r = re.data();
            float* const q = im.data();
            const int windowEnd = std::min (size, g.window), spanEnd = std::min (size, g.window + g.longestPeriod);
            for (int j = 0; j < windowEnd; ++j)
            {
                r[order[j]] = s[j];
                q[order[j]] = s[j];
            }
            for (int j = windowEnd; j < spanEnd; ++j)
            {
                r[order[j]] = 0.0f;
                q[order[j]] = s[j];
            }
            for (int j = spanEnd; j < size; ++j)
            {
                r[order[j]] = 0.0f;
                q[order[j]] = 0.0f;
            }
            fft.performOnBitReversed (r, q);
            crossSpectrum (r, q, size, productRe[static_cast<size_t> (k)].data(), productIm[static_cast<size_t> (k)].data());
        }
        // Both inverse transforms at once: the correlations are real.
        {
            float* const r = re.data();
            float* const q = im.data();
            const float* const p0r = productRe[0].data();
            const float* const p0i = productIm[0].data();
            const float* const p1r = productRe[1].data();
            const float* const p1i = productIm[1].data();
            if (inPair > 1)
                for (int j = 0; j < size; ++j)
                {
                    const float qr = p0r[j] - p1i[j];
                    const float qi = p0i[j] + p1r[j];
                    r[order[j]] = qr;
                    q[order[j]] = -qi;
                }
            else
                for (int j = 0; j < size; ++j)
                {
                    const float qr = p0r[j] - 0.0f;
                    const float qi = p0i[j] + 0.0f;
                    r[order[j]] = qr;
                    q[order[j]] = -qi;
                }
        }
        fft.performOnBitReversed (re.data(), im.data());
        for (int k = 0; k < inPair; ++k)
        {
            const int t = pair + k;
            const std::int64_t s = regionStart (t);
            const double windowEnergy = energyOf (s, g.window);
            const std::int64_t centre = pad + static_cast<std::int64_t> (t) * g.hop;
            out.level[static_cast<size_t> (t)] = static_cast<float> (std::sqrt (energyOf (centre - g.hop, 2 * g.hop) / (2.0 * g.hop)));
            out.loudness[static_cast<size_t> (t)] = static_cast<float> (std::sqrt (energyOf (centre - g.window / 2, g.window) / g.window));
            if (windowEnergy < 1.0e-10 * g.window)
                continue;
            double running = 0.0;
            difference[0] = 1.0f;
            // The energy of the lagged window, slid one sample at a time.
            double lagged = windowEnergy;
            const float* const w = x.data() + s;
            for (int tau = 1; tau <= g.longestPeriod; ++tau)
            {
                lagged += static_cast<double> (w[tau + g.window - 1]) * w[tau + g.window - 1] - static_cast<double> (w[tau - 1]) * w[tau - 1];
                const double correlation = (k == 0 ? re[static_cast<size_t> (tau)] : -im[static_cast<size_t> (tau)]) / size;
                const double dv = std::max (0.0, windowEnergy + std::max (0.0, lagged) - 2.0 * correlation);
                running += dv;
                difference[static_cast<size_t> (tau)] = running > 0.0 ? static_cast<float> (dv * tau / running) : 1.0f;
            }
            const auto found = pitchCandidates (difference, g.shortestPeriod, rate);
            float voiced = 0.0f;
            for (size_t i = 0; i < found.size(); ++i)
            {
                candidates[static_cast<size_t> (t) * maxCandidates + i] = found[i];
                voiced += found[i].probability;
            }
            candidateCount[static_cast<size_t> (t)] = static_cast<int> (found.size());
            out.voicing[static_cast<size_t> (t)] = std::min (1.0f, voiced);
        }
    }

    PitchPath path (frames);
    for (int t = 0; t < frames; ++t)
    {
        if ((t & 1023) == 0 && stopRequested && stopRequested())
            return {};
        path.addFrame (t, candidates.data() + static_cast<size_t> (t) * maxCandidates, candidateCount[static_cast<size_t> (t)]);
    }
    auto states = path.decode();
    // A soft stroke counts where the sound fell away before it (a detached note in a room): its
    // level in the 50 ms before lies 6 dB or more below the peak of the 100 ms after.
    std::vector<int> anyStrokes (strokes);
    const int before = std::max (1, static_cast<int> (std::lround (0.05 / out.secondsPerFrame)));
    const int after = std::max (1, static_cast<int> (std::lround (0.1 / out.secondsPerFrame)));
    for (const int o : softStrokes)
    {
        if (o <= 0 || o >= frames)
            continue;
        const float dip = *std::min_element (out.level.begin() + std::max (0, o - before), out.level.begin() + o);
        const float peak = *std::max_element (out.level.begin() + o, out.level.begin() + std::min (frames, o + after));
        if (dip <= 0.5f * peak)
            anyStrokes.push_back (o);
    }
    std::sort (anyStrokes.begin(), anyStrokes.end());
    anyStrokes.erase (std::unique (anyStrokes.begin(), anyStrokes.end()), anyStrokes.end());
    voiceStrokes (states, candidates, candidateCount, anyStrokes, out.level, out.secondsPerFrame);
    voiceHeldCandidates (states, candidates, candidateCount, strokes, softStrokes, out.secondsPerFrame);
    for (int t = 0; t < frames; ++t)
    {
        const int b = states[static_cast<size_t> (t)];
        if (b >= PitchPath::bins)
            continue;
        // The path's bin holds the frame's candidate nearest to it: the exact pitch.
        const double centre = PitchPath::pitchOfBin (b);
        double pitch = centre, nearest = 0.6;
        for (int i = 0; i < candidateCount[static_cast<size_t> (t)]; ++i)
        {
            const double p = candidates[static_cast<size_t> (t) * maxCandidates + static_cast<size_t> (i)].pitch;
            if (std::abs (p - centre) < nearest)
            {
                nearest = std::abs (p - centre);
                pitch = p;
            }
        }
        out.pitch[static_cast<size_t> (t)] = static_cast<float> (refinePitch (x.data() + pad + static_cast<std::int64_t> (t) * g.hop, pitch, rate));
        // Over at least two periods, so a low note's level does not swing with its waveform.
        const auto span = static_cast<std::int64_t> (std::max (2.0 * g.hop, std::ceil (2.0 * rate / (440.0 * std::pow (2.0, (pitch - 69.0) / 12.0)))));
        const std::int64_t middle = pad + static_cast<std::int64_t> (t) * g.hop;
        out.level[static_cast<size_t> (t)] = static_cast<float> (std::sqrt (energyOf (middle - span / 2, span) / static_cast<double> (span)));
    }
    return out;
}
} // namespace vt::audionotes
