#include "analysis/AudioNoteSlips.h"

#include "analysis/AudioNoteCurves.h"

#include <algorithm>
#include <cmath>

namespace vt::audionotes
{
namespace
{
/** Where the tracked pitch of a loud note slips up by an octave or a twelfth with no onset,
    the note's harmonics that the higher pitch lacks sound on at ringsOnShare of before. */
constexpr double ringsOnShare = 0.5;
/** A pluck of a note's own string makes the note's harmonics that its octave lacks grow
    at least ownGrowth times over the frames just before it. */
constexpr double ownGrowth = 1.05;
} // namespace

bool strikesItself (const AnalysisSignal& signal, const PitchFrames& frames, int o, double pitch, const NoteWindows& w)
{
    const int from = std::max (0, o - 2 * w.rise), to = std::min (frames.size(), o + 3 * w.rise);
    const auto own = harmonicAmplitude (signal, frames.hop, from, to, pitch, pitch + 12.0);
    return meanOver (own, from, o + w.rise, to) >= ownGrowth * meanOver (own, from, from, o - 1);
}

void mendTailSlips (std::vector<double>& p, int first, int end, const PitchFrames& frames, const std::vector<Onset>& onsets, const NoteWindows& w,
                    const AnalysisSignal& signal)
{
    constexpr double intervals[] { 12.0, 19.0, 24.0 };
    constexpr float tail = 0.25f; // below this share of the loudest level so far the note rings out
    constexpr float steadyLevel = 1.1f; // a loud string's level may hold, or climb this little, as it rings
    constexpr double tailHollow = 0.25; // a shared period's own harmonics stay below this share of the higher pitch's
    const int n = frames.size();
    // Whether the harmonics of `pitch` that `above` lacks sound after frame t at ringsOnShare
    // of their strength before it.
    const auto ringOn = [&] (int t, double pitch, double above) {
        const int from = std::max (0, t - 3 * w.rise), to = std::min (n, t + 3 * w.rise);
        const auto own = harmonicAmplitude (signal, frames.hop, from, to, pitch, above);
        const double before = meanOver (own, from, from, t - w.rise), after = meanOver (own, from, t + w.rise, to);
        return to - t >= 3 * w.rise && before > 0.0 && after >= ringsOnShare * before;
    };
    // Whether another note may have come in since the note was last plucked: a note struck
    // shortly before, or one struck over it that leaves its own harmonics as they were (a
    // higher note plucked over the ringing of a lower one may take the pitch only once the
    // lower one has faded a little).
    const auto struckSince = [&] (int t, double pitch) {
        int last = -1;
        for (const auto& o : onsets)
            if (o.frame <= t && o.ratio >= restrikeRatio)
                last = std::max (last, o.frame);
        return last >= 0 && (last >= t - w.persist || ! strikesItself (signal, frames, last, pitch, w));
    };
    // Whether the pitch `lower` that the tracker slipped down to at frame t is a period the
    // sound shares, with no harmonics of its own (those `higher` lacks), where a choir whose
    // attack sounded at the octave above goes on at its own pitch with them.
    const auto hollowBelow = [&] (int t, double lower, double higher) {
        const int to = std::min (n, t + 3 * w.rise);
        const double own = meanOver (harmonicAmplitude (signal, frames.hop, t, to, lower, higher), t, t, to);
        return own < tailHollow * meanOver (harmonicAmplitude (signal, frames.hop, t, to, higher), t, t, to);
    };
    double shift = 0.0;
    float loudest = 0.0f;
    for (int t = first + 1; t < end; ++t)
    {
        const auto at = static_cast<size_t> (t);
        loudest = std::max (loudest, frames.level[at - 1]);
        // From the frame before, as mended.
        const double jump = p[at] - p[at - 1];
        if (shift != 0.0 && std::abs (jump - shift) >= 0.5)
            shift = 0.0;
        else if (const float earlier = frames.level[static_cast<size_t> (std::max (first, t - w.rise))];
                 shift == 0.0 && frames.level[at] <= steadyLevel * earlier
                 && std::none_of (onsets.begin(), onsets.end(),
                                  [&] (const Onset& o) { return std::abs (o.frame - t) <= w.rise && o.ratio >= restrikeRatio; }))
            for (const double interval : intervals)
                if (std::abs (std::abs (jump) - interval) < 0.5
                    && ((frames.level[at] < tail * loudest && frames.level[at] <= earlier && (jump > 0.0 || hollowBelow (t, p[at], p[at - 1])))
                        || (jump > 0.0 && interval < 24.0 && ! struckSince (t, p[at - 1]) && ringOn (t, p[at - 1], p[at]))))
                {
                    shift = jump > 0.0 ? interval : -interval;
                    break;
                }
        p[at] -= shift;
    }
}

void mendOctaveSlips (std::vector<double>& p, int first, int end, const PitchFrames& frames, const std::vector<Onset>& onsets, const NoteWindows& w,
                      const AnalysisSignal& signal)
{
    constexpr double intervals[] { 12.0, 19.0, 24.0 };
    constexpr double split = 3.0;     // a jump this large (semitones) between frames parts two stretches
    constexpr double stillThere = 0.5; // share of its own harmonics' strength the note keeps through a slip up
    constexpr double hollowShare = 0.25; // a shared period's own harmonics stay below this share of the higher pitch's
    constexpr double fadedShare = 0.1;   // between two stretches at its pitch, the note's own harmonics keep this share at least
    struct Stretch
    {
        int from, to;
        double pitch;
    };
    std::vector<Stretch> stretches;
    for (int t = first; t < end;)
    {
        if (p[static_cast<size_t> (t)] <= 0.0)
        {
            ++t;
            continue;
        }
        int e = t + 1;
        while (e < end && p[static_cast<size_t> (e)] > 0.0 && std::abs (p[static_cast<size_t> (e)] - p[static_cast<size_t> (e - 1)]) < split)
            ++e;
        // A frame or two on the way from one pitch to another belongs to the stretch after.
        if (! stretches.empty() && stretches.back().to == t && stretches.back().to - stretches.back().from < 3)
            stretches.back().to = e;
        else
            stretches.push_back ({ t, e, 0.0 });
        t = e;
    }
    for (auto& s : stretches)
    {
        std::vector<double> v;
        for (int t = s.from; t < s.to; ++t)
            if (p[static_cast<size_t> (t)] > 0.0)
                v.push_back (p[static_cast<size_t> (t)]);
        s.pitch = medianOf (std::move (v));
    }
    const auto meanOf = [] (const std::vector<float>& v) {
        double sum = 0.0;
        for (const float x : v)
            sum += x;
        return v.empty() ? 0.0 : sum / static_cast<double> (v.size());
    };
    const auto onsetNear = [&] (int frame) {
        return std::any_of (onsets.begin(), onsets.end(), [&] (const Onset& o) { return std::abs (o.frame - frame) <= w.rise && o.ratio >= jumpRatio; });
    };
    const auto shareOver = [&] (int a, int b, double lower, double higher) {
        const double own = meanOf (harmonicAmplitude (signal, frames.hop, a, b, lower, higher));
        const double shared = meanOf (harmonicAmplitude (signal, frames.hop, a, b, higher));
        return shared > 0.0 ? own / shared : 0.0;
    };
    // The slip beside the longest established pitch first; a mended slip joins that pitch.
    std::vector<char> judged (stretches.size(), 0);
    for (;;)
    {
        size_t best = stretches.size(), bestRef = 0;
        double bestInterval = 0.0;
        int bestLength = 0;
        for (size_t i = 0; i < stretches.size(); ++i)
        {
            const auto& s = stretches[i];
            const int length = s.to - s.from;
            if (judged[i] || length < 2 || length > w.slip)
                continue;
            for (const size_t j : { i - 1, i + 1 })
            {
                if (j >= stretches.size())
                    continue;
                const auto& o = stretches[j];
                const int refLength = o.to - o.from;
                // Beside it, or across a moment the tracker lost.
                const int gap = j < i ? s.from - o.to : o.from - s.to;
                if (gap > w.transition || refLength < 2 * length || refLength <= bestLength || onsetNear (j < i ? s.from : s.to))
                    continue;
                for (const double k : intervals)
                    if (std::abs (std::abs (s.pitch - o.pitch) - k) < 0.7)
                    {
                        best = i;
                        bestRef = j;
                        bestInterval = s.pitch > o.pitch ? k : -k;
                        bestLength = refLength;
                    }
            }
        }
        if (best == stretches.size())
            break;
        judged[best] = 1;
        auto& s = stretches[best];
        const auto& ref = stretches[bestRef];
        const int length = s.to - s.from;
        const double lower = std::min (s.pitch, ref.pitch), higher = std::max (s.pitch, ref.pitch);
        const double inside = shareOver (s.from, s.to, lower, higher);
        bool mend = false;
        if (bestInterval > 0.0)
        {
            // The span of the note next to the slip, as long as the slip.
            const bool before = bestRef < best;
            const int a = before ? std::max (ref.from, ref.to - length) : ref.from;
            const int b = before ? ref.to : std::min (ref.to, ref.from + length);
            // Between two stretches at the note's pitch its lowest harmonic may fade far for
            // a moment, as the voices beat there slowest, but not away.
            const size_t other = before ? best + 1 : best - 1;
            const bool between = other < stretches.size() && std::abs (stretches[other].pitch - ref.pitch) < 0.7 && ! onsetNear (before ? s.to : s.from);
            mend = inside > 0.0 && inside >= (between ? fadedShare : stillThere) * shareOver (a, b, lower, higher);
        }
        else
            mend = inside < hollowShare;
        if (! mend)
            continue;
        for (int t = s.from; t < s.to; ++t)
            if (p[static_cast<size_t> (t)] > 0.0)
                p[static_cast<size_t> (t)] -= bestInterval;
        auto& joined = stretches[bestRef];
        joined.from = std::min (joined.from, s.from);
        joined.to = std::max (joined.to, s.to);
        stretches.erase (stretches.begin() + static_cast<long> (best));
        judged.erase (judged.begin() + static_cast<long> (best));
    }
}
} // namespace vt::audionotes
