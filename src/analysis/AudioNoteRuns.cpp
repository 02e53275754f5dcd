#include "analysis/AudioNoteRuns.h"

#include <algorithm>
#include <cmath>

namespace vt::audionotes
{
namespace
{
/** A tone's harmonics hold through a moment when, outside the frames a burst there reaches,
    they stay within holdShare of their level over the 60 ms before, for the 70 ms after. */
constexpr double holdShare = 0.1;
/** An unvoiced gap at one pitch whose level stays above blurredLevel of its edges' is the
    sound going on. */
constexpr float blurredLevel = 0.5f;
/** Where an ensemble's detuned voices cancel for a moment (most often as the note builds up),
    the tracker can lose the pitch for up to `beat` frames while the level sinks to no lower
    than beatLevel of its edges'. With no onset that could be the key struck again and the
    pitch held on both sides, that is one note. */
constexpr float beatLevel = 0.25f;
} // namespace

bool harmonicsHoldThrough (const AnalysisSignal& signal, const PitchFrames& frames, int from, int to, double pitch, const NoteWindows& w)
{
    if (! (pitch > 0.0) || ! (frames.secondsPerFrame > 0.0) || from - w.attack - w.holdBefore < 0 || to + w.attack >= frames.size())
        return false;
    // The burst itself: where the raw level stands above the tone's near the span, for a
    // moment only (a new stroke lifts it for good).
    const auto& level = frames.level;
    const float steady = *std::max_element (level.begin() + (from - w.attack - w.holdBefore), level.begin() + (from - w.attack));
    int first = -1, last = -1;
    float loudest = steady;
    for (int t = from - w.attack; t <= to + w.attack; ++t)
        if (level[static_cast<size_t> (t)] > (1.0 + 2.0 * holdShare) * steady)
        {
            first = first < 0 ? t : first;
            last = t;
            loudest = std::max (loudest, level[static_cast<size_t> (t)]);
        }
    const bool burst = first >= 0;
    if (burst)
    {
        if (last - first > w.burst)
            return false;
        from = std::min (from, first);
        to = std::max (to, last);
    }
    const double hz = 440.0 * std::pow (2.0, (pitch - 69.0) / 12.0);
    const double reach = 0.5 * std::max (0.023, 3.0 / hz);
    const int beforeEdge = from - static_cast<int> (std::ceil (reach / frames.secondsPerFrame)) - 1;
    const int afterEdge = to + static_cast<int> (std::ceil ((reach + 0.015) / frames.secondsPerFrame)) + 1;
    first = beforeEdge - w.holdBefore;
    last = afterEdge + w.holdAfter;
    if (first < 0 || last > frames.size())
        return false;
    const auto h = harmonicAmplitude (signal, frames.hop, first, last, pitch);
    const double before = meanOver (h, first, first, beforeEdge);
    if (! (before > 0.0))
        return false;
    for (int t = beforeEdge; t < last; ++t)
    {
        const double share = h[static_cast<size_t> (t - first)] / before - 1.0;
        // Between, a burst's noise may cancel part of a partial for a moment, or add a
        // little to it: far less than to the level, where a new stroke lifts both alike.
        const bool between = burst && t < afterEdge;
        if (between ? share > std::max (holdShare, 0.5 * (loudest / steady - 1.0)) : std::abs (share) > holdShare)
            return false;
    }
    return true;
}

std::vector<std::pair<int, int>> voicedRuns (std::vector<double>& p, const NoteWindows& w, const PitchFrames& frames, const AnalysisSignal& signal,
                                             const std::vector<Onset>& onsets)
{
    const auto& level = frames.level;
    std::vector<std::pair<int, int>> runs;
    const int n = static_cast<int> (p.size());
    for (int t = 0; t < n;)
    {
        if (p[static_cast<size_t> (t)] <= 0.0)
        {
            ++t;
            continue;
        }
        int end = t;
        while (end < n && p[static_cast<size_t> (end)] > 0.0)
            ++end;
        if (! runs.empty())
        {
            auto& last = runs.back();
            const double before = p[static_cast<size_t> (last.second - 1)], after = p[static_cast<size_t> (t)];
            // Longer where the sound fades for a breath and comes back at the pitch it left.
            const auto breath = [&] {
                const auto low = std::min_element (level.begin() + last.second, level.begin() + t) - level.begin();
                return t - last.second <= w.breath && std::abs (after - before) < breathRange
                       && fadesAt (level, static_cast<int> (low), level[static_cast<size_t> (std::max (0, last.second - 2 * w.rise))],
                                   level[static_cast<size_t> (std::min (n - 1, t + 2 * w.rise))], w.fade);
            };
            const auto burst = [&] {
                return t - last.second <= w.breath && std::abs (after - before) < 0.5
                       && harmonicsHoldThrough (signal, frames, last.second, t - 1, 0.5 * (before + after), w);
            };
            // Or the sound goes on at the pitch it held, no softer, where the tracker lost it for
            // a moment (an ensemble's voices and chorus blur the waveform's repetition), with no
            // clear onset (a string plucked again breaks the repetition too).
            const auto blurred = [&] {
                if (t - last.second > w.transition || std::abs (after - before) >= 0.5
                    || std::any_of (onsets.begin(), onsets.end(), [&] (const Onset& o) {
                           return o.frame >= last.second - w.rise && o.frame <= t + w.rise && o.ratio >= jumpRatio;
                       }))
                    return false;
                const float edge = std::min (level[static_cast<size_t> (last.second - 1)], level[static_cast<size_t> (t)]);
                return *std::min_element (level.begin() + last.second, level.begin() + t) >= blurredLevel * edge;
            };
            // Or the voices of an ensemble beat: the level sinks and swells while the pitch is
            // hidden, and comes back no farther from where it was than a new note would start
            // (taken over a few frames each side: as the note builds up and the voices part,
            // the pitch wobbles by tens of cents).
            const auto beating = [&] {
                if (t - last.second > w.beat
                    || std::any_of (onsets.begin(), onsets.end(), [&] (const Onset& o) {
                           return o.frame >= last.second - w.rise && o.frame <= t + w.rise && o.ratio >= restrikeRatio;
                       }))
                    return false;
                const int side = std::min ({ w.held, last.second - last.first, end - t });
                if (std::abs (medianOver (p, t, t + side) - medianOver (p, last.second - side, last.second)) > newPitch)
                    return false;
                const float edge = std::min (level[static_cast<size_t> (last.second - 1)], level[static_cast<size_t> (t)]);
                return *std::min_element (level.begin() + last.second, level.begin() + t) >= beatLevel * edge;
            };
            if ((t - last.second <= w.bridge && std::abs (after - before) < 1.0) || breath() || burst() || blurred() || beating())
            {
                for (int g = last.second; g < t; ++g)
                    p[static_cast<size_t> (g)] = before + (after - before) * (g - last.second + 1) / (t - last.second + 1);
                last.second = end;
                t = end;
                continue;
            }
        }
        runs.emplace_back (t, end);
        t = end;
    }
    return runs;
}
} // namespace vt::audionotes
