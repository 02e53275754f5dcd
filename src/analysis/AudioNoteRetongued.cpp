#include "analysis/AudioNoteRetongued.h"

#include "analysis/AudioNoteAttacks.h"
#include "analysis/AudioNoteWindows.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vt::audionotes
{
namespace
{
/** The harmonics' climb out of the gap is followed over this long (seconds). */
constexpr double attackSpan = 0.3;
/** The sound comes back to this share of the level it fell from at the least (6 dB). */
constexpr float comesBack = 0.5f;
/** It falls into the gap, and a sharp attack after its climb is looked for, within this long
    (seconds). */
constexpr double fallsWithin = 0.1;
/** Through the gap the frames hold a pitch this likely at the least... */
constexpr float keepsPeriod = 0.7f;
/** ...and over this long before it falls (seconds) the pitch holds within this range
    (semitones), where detuned voices waver as they trade places. */
constexpr double retongueSteadyBefore = 0.1, retongueSteadyRange = 0.2;
/** Where the period blurs in the trough all the same, a new breath or stroke catching there
    changes the spectrum at once (its flux leaps to this many times what it was as the sound
    fell), where a swell or detuned voices beating fade out and back without a jolt. */
constexpr float troughJolt = 2.5f;
/** A tremolo's other dips lie within this long of the gap (seconds), where the level climbs
    halfway back (in dB) between them and falls again to within this of the gap's bottom (3 dB). */
constexpr double tremoloSpan = 0.16;
constexpr float tremoloDepth = 1.41f;
/** The spectral flux over frames [from, to), measured on that stretch of the signal alone. */
std::vector<float> troughFlux (const AnalysisSignal& signal, int hop, int from, int to)
{
    // A few frames of lead-in so the first frames measured see the sound before them.
    constexpr int leadIn = 4;
    const int start = std::max (0, from - leadIn);
    const auto n = static_cast<std::int64_t> (signal.samples.size());
    const auto first = std::clamp (static_cast<std::int64_t> (start) * hop, std::int64_t { 0 }, n);
    const auto last = std::clamp (static_cast<std::int64_t> (to + 1) * hop, first, n);
    AnalysisSignal piece;
    piece.sampleRate = signal.sampleRate;
    piece.samples.assign (signal.samples.begin() + first, signal.samples.begin() + last);
    const auto flux = spectralFlux (piece, hop, to - start);
    return { flux.begin() + std::min (static_cast<std::ptrdiff_t> (flux.size()), static_cast<std::ptrdiff_t> (from - start)), flux.end() };
}
} // namespace

bool troughJolts (const PitchFrames& frames, const AnalysisSignal& signal, int fell, int bottom, float times)
{
    const int n = frames.size();
    const int from = std::max (0, fell), to = std::min (n, bottom + 4);
    if (to - from < 6)
        return false;
    const auto flux = troughFlux (signal, frames.hop, from, to);
    const auto bottomAt = static_cast<size_t> (std::max (0, bottom - 2 - from));
    if (flux.size() <= bottomAt || bottomAt == 0)
        return false;
    double falling = 0.0;
    for (size_t t = 0; t < bottomAt; ++t)
        falling += flux[t];
    falling /= static_cast<double> (bottomAt);
    return *std::max_element (flux.begin() + static_cast<std::ptrdiff_t> (bottomAt), flux.end()) >= times * falling;
}

bool retongued (const PitchFrames& frames, const AnalysisSignal& signal, const std::vector<Onset>& onsets, const LevelGap& gap, int end, double pitch)
{
    const auto& loud = frames.loudness;
    const int n = frames.size();
    const auto framesOf = [&frames] (double seconds) { return static_cast<int> (std::lround (seconds / frames.secondsPerFrame)); };
    const auto at = [&loud] (int t) { return loud[static_cast<size_t> (t)]; };
    const int quick = framesOf (fallsWithin);
    // A note played again comes back about as loud, after a release that drops it quickly.
    if (gap.heldAfter < comesBack * gap.heldBefore || gap.bottom - gap.fell > quick)
        return false;
    // One voice fading and starting again keeps its period and held its pitch steady; detuned
    // voices beating lose their period in the trough and waver as they trade places.
    const float leastVoicing = *std::min_element (frames.voicing.begin() + gap.fell, frames.voicing.begin() + std::min (n, gap.rose + 1));
    if (leastVoicing < keepsPeriod)
    {
        if (! troughJolts (frames, signal, gap.fell, gap.bottom, troughJolt))
            return false;
    }
    float lowest = 0.0f, highest = 0.0f;
    for (int t = std::max (0, gap.fell - framesOf (retongueSteadyBefore)); t < gap.fell; ++t)
        if (const float q = frames.pitch[static_cast<size_t> (t)]; q > 0.0f)
        {
            lowest = lowest > 0.0f ? std::min (lowest, q) : q;
            highest = std::max (highest, q);
        }
    if (highest - lowest > retongueSteadyRange)
        return false;
    // A sharp attack soon after: the note starts there, and the climb was its release swelling.
    if (std::any_of (onsets.begin(), onsets.end(), [&] (const Onset& o) { return o.frame > gap.bottom && o.frame <= gap.rose + quick && o.ratio >= jumpRatio; }))
        return false;
    // A tremolo dips again and again, quicker than a key is played again.
    const float halfway = std::sqrt (at (gap.bottom) * gap.sides), again = tremoloDepth * at (gap.bottom);
    const int span = framesOf (tremoloSpan);
    for (const int step : { -1, 1 })
    {
        bool climbed = false;
        for (int t = gap.bottom + step; t >= 0 && t < n && std::abs (t - gap.bottom) <= span; t += step)
        {
            climbed = climbed || at (t) >= halfway;
            if (climbed && at (t) <= again)
                return false;
        }
    }
    // A new attack builds its harmonics up one after another.
    return ! harmonicsRiseTogether (signal, frames, gap.bottom, std::min (end, gap.bottom + framesOf (attackSpan)), pitch);
}
} // namespace vt::audionotes
