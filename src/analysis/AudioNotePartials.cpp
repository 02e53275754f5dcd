#include "analysis/AudioNotePartials.h"

#include "analysis/AudioNoteCurves.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>

namespace vt::audionotes
{
namespace
{
/** The partials are measured over this many periods of the tracked pitch, long enough that
    a partial's window keeps clear of its neighbours a tracked pitch away... */
constexpr double measuredPeriods = 8.0;
/** ...within these bounds (seconds), and inside the note. */
constexpr double shortestWindow = 0.04, longestWindow = 0.2;
/** A note's body: the frames around its loudest within this share of its level (-6 dB),
    measured on notes shorter than this (s). */
constexpr double shortNote = 0.25, bodyShare = 0.5;

/** Windows whose partials are summed in one pass at the most. */
constexpr std::size_t windowsAtOnce = 3;

/** The amplitudes of the partial at `hz` in Hann windows of `length` samples from each of the
    `count` (windowsAtOnce at the most) first samples `firsts`, into `out`: the partial's phasor
    and the window turn once for all of them, each window's sum as it would on its own. */
void partialAmplitudes (const std::vector<float>& samples, const std::size_t* firsts, std::size_t count, std::size_t length, double hz,
                        double rate, double* out)
{
    // The partial's phasor and the window's turn one step a sample.
    const std::complex<double> turn = std::polar (1.0, -2.0 * std::numbers::pi * hz / rate);
    const std::complex<double> windowTurn = std::polar (1.0, 2.0 * std::numbers::pi / static_cast<double> (length));
    std::complex<double> phasor = 1.0, window = std::polar (1.0, std::numbers::pi / static_cast<double> (length));
    std::array<std::complex<double>, windowsAtOnce> sums {};
    std::array<const float*, windowsAtOnce> from {};
    for (std::size_t k = 0; k < count; ++k)
        from[k] = samples.data() + firsts[k];
    double windowSum = 0.0;
    for (std::size_t i = 0; i < length; ++i)
    {
        const double w = 0.5 - 0.5 * window.real();
        for (std::size_t k = 0; k < count; ++k)
            sums[k] += w * static_cast<double> (from[k][i]) * phasor;
        windowSum += w;
        phasor *= turn;
        window *= windowTurn;
    }
    for (std::size_t k = 0; k < count; ++k)
        out[k] = windowSum > 0.0 ? 2.0 * std::abs (sums[k]) / windowSum : 0.0;
}
} // namespace

double hzOfKey (double key)
{
    return 440.0 * std::pow (2.0, (key - 69.0) / 12.0);
}

NotePartials::NotePartials (const FoundNote& note, const PitchFrames& frames, const AnalysisSignal& s, Span span)
    : signal (s), highest (std::min (5000.0, 0.45 * s.sampleRate))
{
    if (note.pitches.empty() || ! (frames.secondsPerFrame > 0.0) || ! (s.sampleRate > 0.0))
        return;
    tracked = keyOf (note);
    const auto frameOf = [&frames] (double seconds) { return static_cast<int> (std::lround (seconds / frames.secondsPerFrame)); };
    int start = std::max (0, frameOf (note.start)), end = std::min (frames.size(), frameOf (note.end));
    if (span == Span::body)
    {
        if (! (note.end - note.start < shortNote) || end - start < 2 || static_cast<int> (frames.level.size()) < end)
            return;
        const auto loudest = std::max_element (frames.level.begin() + start, frames.level.begin() + end) - frames.level.begin();
        const float body = static_cast<float> (bodyShare) * frames.level[static_cast<std::size_t> (loudest)];
        int first = static_cast<int> (loudest), last = first + 1;
        while (first > start && frames.level[static_cast<std::size_t> (first - 1)] >= body)
            --first;
        while (last < end && frames.level[static_cast<std::size_t> (last)] >= body)
            ++last;
        start = first;
        end = last;
    }
    if (! (tracked > 0.0) || end - start < 2)
        return;
    // Windows over the middle of the note, clear of its attack and release.
    const double rate = s.sampleRate;
    const auto firstSample = static_cast<double> (start) * frames.hop, lastSample = static_cast<double> (end) * frames.hop;
    const double inside = 0.6 * (lastSample - firstSample);
    const double wanted = std::clamp (measuredPeriods / hzOfKey (tracked), shortestWindow, longestWindow) * rate;
    const auto windowLength = static_cast<std::size_t> (std::min ({ wanted, inside, static_cast<double> (s.samples.size()) }));
    if (windowLength < static_cast<std::size_t> (shortestWindow * rate / 2.0))
        return;
    length = windowLength;
    const double middle = 0.5 * (firstSample + lastSample), spread = 0.5 * (inside - static_cast<double> (length));
    for (const double offset : { -spread, 0.0, spread })
        firsts.push_back (static_cast<std::size_t> (std::clamp (middle + offset - 0.5 * static_cast<double> (length), 0.0,
                                                                static_cast<double> (s.samples.size() - length))));
}

double NotePartials::amplitude (double hz) const
{
    if (length == 0)
        return 0.0;
    double sum = 0.0;
    std::array<double, windowsAtOnce> amplitudes {};
    for (std::size_t k = 0; k < firsts.size(); k += windowsAtOnce)
    {
        const std::size_t count = std::min (windowsAtOnce, firsts.size() - k);
        partialAmplitudes (signal.samples, firsts.data() + k, count, length, hz, signal.sampleRate, amplitudes.data());
        for (std::size_t j = 0; j < count; ++j)
            sum += amplitudes[j];
    }
    return sum / static_cast<double> (firsts.size());
}

double NotePartials::amplitudeAtKey (double key) const
{
    return amplitude (hzOfKey (key));
}

double NotePartials::rms() const
{
    if (length == 0)
        return 0.0;
    double power = 0.0;
    for (const auto f : firsts)
        for (std::size_t i = f; i < f + length; ++i)
            power += static_cast<double> (signal.samples[i]) * signal.samples[i];
    return std::sqrt (power / static_cast<double> (firsts.size() * length));
}
} // namespace vt::audionotes
