#include "analysis/AudioPitchHolds.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vt::audionotes
{
namespace
{
/** An unbroken run of frames offering one candidate pitch, weighed by the sum of its weights. */
struct HeldStretch
{
    double pitch = 0.0, sum = 0.0;
    int from = 0, to = 0;
};

bool octaveApart (double a, double b) noexcept
{
    const double apart = std::abs (a - b);
    return std::abs (apart - 12.0) < 0.5 || std::abs (apart - 19.0) < 0.5 || std::abs (apart - 24.0) < 0.5;
}
} // namespace

float weightNear (const std::vector<PitchCandidate>& candidates, int stride, const std::vector<int>& counts, int t, double pitch, double range)
{
    float best = 0.0f;
    for (int i = 0; i < std::min (stride, counts[static_cast<size_t> (t)]); ++i)
    {
        const auto& c = candidates[static_cast<size_t> (t) * static_cast<size_t> (stride) + static_cast<size_t> (i)];
        if (std::abs (c.pitch - pitch) < range)
            best = std::max (best, c.probability);
    }
    return best;
}

std::vector<std::pair<int, int>> openStretches (int frames, const std::function<bool (int)>& open)
{
    std::vector<std::pair<int, int>> stretches;
    for (int a = 0; a < frames;)
    {
        if (! open (a))
        {
            ++a;
            continue;
        }
        int b = a;
        while (b < frames && open (b))
            ++b;
        stretches.emplace_back (a, b);
        a = b;
    }
    return stretches;
}

std::vector<float> heldCandidatePitches (const std::vector<bool>& voiced, const std::vector<float>& pathPitch, const std::vector<PitchCandidate>& candidates,
                                         int stride, const std::vector<int>& counts, const std::vector<int>& strokes, double secondsPerFrame)
{
    constexpr double within = 0.1, buildingWithin = 0.2, shortestHold = 0.08, farthest = 19.5;
    constexpr float leastWeight = 0.15f;
    const int frames = static_cast<int> (voiced.size());
    std::vector<float> out (static_cast<size_t> (frames), 0.0f);
    if (frames == 0 || ! (secondsPerFrame > 0.0) || pathPitch.size() != voiced.size() || counts.size() != voiced.size()
        || candidates.size() < static_cast<size_t> (frames) * static_cast<size_t> (std::max (0, stride)))
        return out;
    const int reach = std::max (2, static_cast<int> (std::lround (within / secondsPerFrame)));
    const int shortest = std::max (2, static_cast<int> (std::lround (shortestHold / secondsPerFrame)));
    const int seek = std::max (reach, static_cast<int> (std::lround (buildingWithin / secondsPerFrame)));
    const auto candidate = [&] (int t, int i) -> const PitchCandidate& {
        return candidates[static_cast<size_t> (t) * static_cast<size_t> (stride) + static_cast<size_t> (i)];
    };
    const auto near = [&] (int t, double pitch) { return weightNear (candidates, stride, counts, t, pitch); };
    // A subharmonic between two notes of a melody lies far from both.
    const auto farFromItsNeighbours = [&] (const HeldStretch& s) {
        for (int t = std::max (0, s.from - reach); t < std::min (frames, s.to + reach); ++t)
            if (voiced[static_cast<size_t> (t)] && std::abs (pathPitch[static_cast<size_t> (t)] - s.pitch) > farthest)
                return true;
        return false;
    };
    std::vector<int> sorted (strokes);
    std::sort (sorted.begin(), sorted.end());
    for (size_t k = 0; k < sorted.size(); ++k)
    {
        const int from = std::max (0, sorted[k]);
        const int nextStroke = k + 1 < sorted.size() ? std::min (frames, sorted[k + 1]) : frames;
        int limit = nextStroke;
        for (int t = from; t < limit; ++t)
            if (voiced[static_cast<size_t> (t)])
            {
                limit = t;
                break;
            }
        if (limit < from + reach)
            continue;
        std::vector<HeldStretch> stretches;
        for (int t = from; t < std::min (limit, from + seek); ++t)
            for (int i = 0; i < std::min (stride, counts[static_cast<size_t> (t)]); ++i)
            {
                if (candidate (t, i).probability < leastWeight)
                    continue;
                HeldStretch s { candidate (t, i).pitch, 0.0, t, t + 1 };
                while (s.from > from && near (s.from - 1, s.pitch) >= leastWeight)
                    --s.from;
                // A slow low attack the path never voices gains the weight late, but it is offered,
                // however weakly, from its stroke on.
                int offered = s.from;
                while (offered > from && near (offered - 1, s.pitch) > 0.0f)
                    --offered;
                if (offered >= from + reach || (s.from >= from + reach && limit < nextStroke))
                    continue;
                while (s.to < limit && near (s.to, s.pitch) >= leastWeight)
                    ++s.to;
                for (int j = s.from; j < s.to; ++j)
                    s.sum += near (j, s.pitch);
                if (s.to - s.from >= shortest)
                    stretches.push_back (s);
            }
        if (stretches.empty())
            continue;
        auto best = *std::max_element (stretches.begin(), stretches.end(), [] (const HeldStretch& a, const HeldStretch& b) { return a.sum < b.sum; });
        // The octave above, where it holds as long, is the note; the one below its undertone.
        for (const auto& s : stretches)
            if (std::abs (s.pitch - (best.pitch + 12.0)) < 0.5)
                best = s;
        if (limit < nextStroke && octaveApart (pathPitch[static_cast<size_t> (limit)], best.pitch))
            continue;
        if (farFromItsNeighbours (best))
            continue;
        std::fill (out.begin() + best.from, out.begin() + best.to, static_cast<float> (best.pitch));
    }

    // Any stretch the path leaves unvoiced: a candidate that holds 100 ms with half the weight
    // on average, or 60 ms where a pitch sounds within 150 ms before or after it (a quick run's
    // step whose period the voices of an ensemble blurred), where it does not carry on the
    // pitch the path held just before (a release). A short note from G3 up, offered steadily
    // for 200 ms at the most (a string section's detached note), needs less: 0.45 of the weight
    // where it is strongest and 0.3 on average from where it is first offered, up to 60 ms
    // before, every frame offering it within 35 cents, and no note beside it echoing it.
    constexpr double shortestHeldAnywhere = 0.1, shortestHeldBesideANote = 0.06, besideANote = 0.15, longestHeldAnywhere = 4.0;
    constexpr float averageWeight = 0.5f;
    constexpr double longestShortHold = 0.2, shortHoldDrawnBack = 0.06, lowestShortHold = 55.0, shortHoldSteadiness = 0.35;
    constexpr float shortHoldWeight = 0.45f, shortHoldAverage = 0.3f;
    const int drawnBack = static_cast<int> (std::lround (shortHoldDrawnBack / secondsPerFrame));
    const int shortestAnywhere = std::max (2, static_cast<int> (std::lround (shortestHeldAnywhere / secondsPerFrame)));
    const int shortestBeside = std::max (2, static_cast<int> (std::lround (shortestHeldBesideANote / secondsPerFrame)));
    const int beside = static_cast<int> (std::lround (besideANote / secondsPerFrame));
    const int longestAnywhere = std::max (shortestAnywhere, static_cast<int> (std::lround (longestHeldAnywhere / secondsPerFrame)));
    const auto open = [&] (int t) { return ! voiced[static_cast<size_t> (t)] && out[static_cast<size_t> (t)] <= 0.0f; };
    // Within 150 ms of a note at its pitch, or about an octave, a twelfth or two octaves from it
    // (a semitone either way, as an ensemble's detuned voices read): that note's release, its
    // attack's undertone or an overtone of it.
    const auto echoesANeighbour = [&] (const HeldStretch& s) {
        for (const auto& [from, to] : { std::pair { s.from - beside, s.from }, std::pair { s.to, s.to + beside } })
            for (int u = std::max (0, from); u < std::min (frames, to); ++u)
            {
                const double sounding = voiced[static_cast<size_t> (u)] ? pathPitch[static_cast<size_t> (u)] : out[static_cast<size_t> (u)];
                const double apart = std::abs (sounding - s.pitch);
                if (sounding > 0.0 && (apart < 0.5 || std::abs (apart - 12.0) < 1.0 || std::abs (apart - 19.0) < 1.0 || std::abs (apart - 24.0) < 1.0))
                    return true;
            }
        return false;
    };
    const auto soundsIn = [&] (int from, int to) {
        for (int u = std::max (0, from); u < std::min (frames, to); ++u)
            if (voiced[static_cast<size_t> (u)] || out[static_cast<size_t> (u)] > 0.0f)
                return true;
        return false;
    };
    for (const auto& [a, b] : openStretches (frames, open))
    {
        for (int t = a; t < b;)
        {
            HeldStretch best;
            for (int i = 0; i < std::min (stride, counts[static_cast<size_t> (t)]); ++i)
            {
                const float weight = candidate (t, i).probability;
                if (weight < shortHoldWeight)
                    continue;
                HeldStretch s { candidate (t, i).pitch, 0.0, t, t + 1 };
                while (s.to < std::min (b, t + longestAnywhere) && near (s.to, s.pitch) >= leastWeight)
                    ++s.to;
                for (int j = s.from; j < s.to; ++j)
                    s.sum += near (j, s.pitch);
                if (weight < averageWeight || s.sum < averageWeight * (s.to - s.from))
                {
                    // Less surely offered: only as a short, steady note.
                    if (s.pitch < lowestShortHold)
                        continue;
                    int offered = s.from;
                    while (offered > a && near (offered - 1, s.pitch) >= leastWeight)
                        --offered;
                    while (s.from > offered && t - s.from < drawnBack)
                        s.sum += near (--s.from, s.pitch);
                    bool steady = true;
                    for (int j = s.from; j < s.to && steady; ++j)
                        steady = weightNear (candidates, stride, counts, j, s.pitch, shortHoldSteadiness) > 0.0f;
                    if (! steady || (s.to - offered) * secondsPerFrame > longestShortHold || s.sum < shortHoldAverage * (s.to - s.from) || echoesANeighbour (s))
                        continue;
                }
                if (s.to - s.from >= shortestBeside && s.sum > best.sum)
                    best = s;
            }
            if (best.to <= best.from)
            {
                ++t;
                continue;
            }
            const bool release = a > 0 && voiced[static_cast<size_t> (a - 1)] && std::abs (pathPitch[static_cast<size_t> (a - 1)] - best.pitch) < 0.5;
            const bool undertone = b < frames && voiced[static_cast<size_t> (b)] && octaveApart (pathPitch[static_cast<size_t> (b)], best.pitch);
            const bool held = best.to - best.from >= shortestAnywhere || soundsIn (best.from - beside, best.from) || soundsIn (best.to, best.to + beside);
            if (held && ! release && ! undertone && ! farFromItsNeighbours (best))
                std::fill (out.begin() + best.from, out.begin() + best.to, static_cast<float> (best.pitch));
            t = best.to;
        }
    }
    return out;
}
} // namespace vt::audionotes
