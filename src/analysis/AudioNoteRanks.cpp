#include "analysis/AudioNoteRanks.h"

#include "analysis/AudioNoteCurves.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <cstddef>

namespace vt::audionotes
{
namespace
{
/** The key's partials at 1 and 1.5 each reach this share of the strongest of the partials at
    1, 1.5 and 2 (-20 dB), the one at 2 this share (-30 dB). */
constexpr double soundingShare = 0.1, octaveShare = 0.03;
/** Half the key, and the tracked pitch, below this share of that strongest are silent (-36
    dB): a low reed's weak fundamental, 30 dB down under its formant, still sounds. */
constexpr double silentShare = 0.015;
/** The partials at 2.5 and 3.5 times the key below this share are silent (-26 dB): a note an
    octave lower with its fundamental missing has them strong. */
constexpr double silentOddShare = 0.05;
/** The partials are measured over this many periods of the tracked pitch, long enough that
    a partial's window keeps clear of its neighbours a tracked pitch away... */
constexpr double measuredPeriods = 8.0;
/** ...within these bounds (seconds), and inside the note. */
constexpr double shortestWindow = 0.04, longestWindow = 0.2;

/** The amplitude of the partial at `hz` in a Hann window of `length` samples from `first`. */
double partialAmplitude (const std::vector<float>& samples, std::size_t first, std::size_t length, double hz, double rate)
{
    // The partial's phasor and the window's turn one step a sample.
    const std::complex<double> turn = std::polar (1.0, -2.0 * std::numbers::pi * hz / rate);
    const std::complex<double> windowTurn = std::polar (1.0, 2.0 * std::numbers::pi / static_cast<double> (length));
    std::complex<double> phasor = 1.0, window = std::polar (1.0, std::numbers::pi / static_cast<double> (length));
    std::complex<double> sum = 0.0;
    double windowSum = 0.0;
    for (std::size_t i = 0; i < length; ++i)
    {
        const double w = 0.5 - 0.5 * window.real();
        sum += w * static_cast<double> (samples[first + i]) * phasor;
        windowSum += w;
        phasor *= turn;
        window *= windowTurn;
    }
    return windowSum > 0.0 ? 2.0 * std::abs (sum) / windowSum : 0.0;
}
} // namespace

void liftFifthRanks (std::vector<FoundNote>& notes, const PitchFrames& frames, const AnalysisSignal& signal)
{
    const auto frameOf = [&frames] (double seconds) { return static_cast<int> (std::lround (seconds / frames.secondsPerFrame)); };
    const double top = std::min (5000.0, 0.45 * signal.sampleRate);
    const auto hz = [] (double key) { return 440.0 * std::pow (2.0, (key - 69.0) / 12.0); };
    for (auto& n : notes)
    {
        if (n.pitches.empty())
            continue;
        const double pitch = keyOf (n);
        const int start = std::max (0, frameOf (n.start)), end = std::min (frames.size(), frameOf (n.end));
        if (! (pitch > 0.0) || end - start < 2)
            continue;
        // Windows over the middle of the note, clear of its attack and release.
        const double rate = signal.sampleRate;
        const auto firstSample = static_cast<double> (start) * frames.hop, lastSample = static_cast<double> (end) * frames.hop;
        const double inside = 0.6 * (lastSample - firstSample);
        const double wanted = std::clamp (measuredPeriods / hz (pitch), shortestWindow, longestWindow) * rate;
        const auto length = static_cast<std::size_t> (std::min ({ wanted, inside, static_cast<double> (signal.samples.size()) }));
        if (length < static_cast<std::size_t> (shortestWindow * rate / 2.0))
            continue;
        const double middle = 0.5 * (firstSample + lastSample), spread = 0.5 * (inside - static_cast<double> (length));
        std::vector<std::size_t> firsts;
        for (const double offset : { -spread, 0.0, spread })
            firsts.push_back (static_cast<std::size_t> (std::clamp (middle + offset - 0.5 * static_cast<double> (length), 0.0,
                                                                    static_cast<double> (signal.samples.size() - length))));
        const auto partial = [&] (double key) {
            double sum = 0.0;
            for (const auto f : firsts)
                sum += partialAmplitude (signal.samples, f, length, hz (key), rate);
            return sum / static_cast<double> (firsts.size());
        };
        // The tracked pitch itself sounding is a note of that pitch: as no partial is louder
        // than the whole sound, a fundamental above the silent share of its RMS rules the
        // lift out before the partials above are measured.
        const double fundamental = partial (pitch);
        double power = 0.0;
        for (const auto f : firsts)
            for (std::size_t i = f; i < f + length; ++i)
                power += static_cast<double> (signal.samples[i]) * signal.samples[i];
        if (fundamental >= silentShare * std::sqrt (power / static_cast<double> (firsts.size() * length)))
            continue;
        for (const double octaves : { 1.0, 2.0 })
        {
            const double key = pitch + 12.0 * octaves;
            if (hz (key) * 3.5 >= top)
                break;
            const double at1 = partial (key), at15 = partial (key + 12.0 * std::log2 (1.5)), at2 = partial (key + 12.0);
            const double strongest = std::max ({ at1, at15, at2 });
            if (! (strongest > 0.0) || std::min (at1, at15) < soundingShare * strongest || at2 < octaveShare * strongest)
                continue;
            const double silent = silentShare * strongest, silentOdd = silentOddShare * strongest;
            if (fundamental >= silent || partial (key - 12.0) >= silent || partial (key + 12.0 * std::log2 (2.5)) >= silentOdd
                || partial (key + 12.0 * std::log2 (3.5)) >= silentOdd)
                continue;
            for (auto& p : n.pitches)
                if (p > 0.0)
                    p += 12.0 * octaves;
            if (n.key > 0.0)
                n.key += 12.0 * octaves;
            break;
        }
    }
}
} // namespace vt::audionotes
