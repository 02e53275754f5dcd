#include "analysis/AudioNoteLayerSwells.h"
#include "analysis/AudioNoteCurves.h"

#include <algorithm>
#include <cmath>

namespace vt::audionotes
{
namespace
{
/** The note before stops this close to where the swell starts (seconds). */
constexpr double swellTouching = 0.01;
/** The struck piece lasts this long at the most (seconds). */
constexpr double longestStrike = 0.25;
/** An onset counts as at a note's start this close to it (seconds). */
constexpr double atStart = 0.015;
/** The swell's onset is this weak beside the strike's at the most. */
constexpr float weakOnset = 0.2f;
/** The struck piece falls to this far below its loudest (6 dB)... */
constexpr float fallsTo = 0.5f;
/** ...and on its way down never climbs back by more than this (1.5 dB)... */
constexpr float climbsBack = 1.19f;
/** ...and stays within this of its loudest (3 dB)... */
constexpr float heldWithin = 0.71f;
/** ...for this long at the most (seconds): it never holds. */
constexpr double longestHold = 0.05;
/** The struck piece is loudest this soon after it starts at the latest (seconds). */
constexpr double latestPeak = 0.05;
/** The swell is still this far below its loudest (3 dB)... */
constexpr float stillBelow = 0.71f;
/** ...this long after it starts (seconds). */
constexpr double swellTime = 0.012;

float strikeNear (const std::vector<Onset>& onsets, int frame, int within)
{
    float strongest = 0.0f;
    for (const auto& o : onsets)
        if (std::abs (o.frame - frame) <= within)
            strongest = std::max (strongest, o.strength);
    return strongest;
}

/** The loudness of [from, to) peaks within `peakFrames`, from there only falls (within
    `climbsBack`), falls at once (it holds within `heldWithin` of its loudest for `holdFrames` at the
    most) and ends below `fallsTo` of that loudest. */
bool onlyFalls (const std::vector<float>& loudness, int from, int to, int peakFrames, int holdFrames)
{
    const auto peak = std::max_element (loudness.begin() + from, loudness.begin() + to);
    if (peak - (loudness.begin() + from) > peakFrames)
        return false;
    float lowest = *peak;
    for (auto it = peak; it != loudness.begin() + to; ++it)
    {
        if (*it > climbsBack * lowest)
            return false;
        lowest = std::min (lowest, *it);
    }
    const auto holds = std::find_if (peak, loudness.begin() + to, [&] (float l) { return l < heldWithin * *peak; });
    if (holds - peak > holdFrames)
        return false;
    return lowest <= fallsTo * *peak && loudness[static_cast<size_t> (to - 1)] <= climbsBack * lowest;
}
} // namespace

void joinLayerSwells (std::vector<FoundNote>& notes, const PitchFrames& frames, const std::vector<Onset>& onsets)
{
    const int n = frames.size();
    if (n == 0 || ! (frames.secondsPerFrame > 0.0))
        return;
    const auto frameOf = [&] (double seconds) { return std::clamp (static_cast<int> (std::lround (seconds / frames.secondsPerFrame)), 0, n); };
    const int within = std::max (1, frameOf (atStart));
    const int peakFrames = frameOf (latestPeak), holdFrames = frameOf (longestHold);
    const int swellFrames = std::max (1, static_cast<int> (std::lround (swellTime / frames.secondsPerFrame)));
    for (size_t i = 1; i < notes.size();)
    {
        const auto& struck = notes[i - 1];
        const auto& swell = notes[i];
        const int from = frameOf (struck.start), cut = frameOf (swell.start), to = frameOf (swell.end);
        bool joins = swell.start - struck.end <= swellTouching && struck.end - struck.start <= longestStrike && cut - from >= 2 && to - cut > swellFrames
                     && ! struck.pitches.empty() && ! swell.pitches.empty() && std::lround (keyOf (struck)) == std::lround (keyOf (swell));
        if (joins)
        {
            const float strike = strikeNear (onsets, from, within);
            joins = strike > 0.0f && strikeNear (onsets, cut, within) < weakOnset * strike && onlyFalls (frames.loudness, from, cut, peakFrames, holdFrames);
        }
        if (joins)
        {
            const auto& level = frames.level;
            const float loudest = *std::max_element (level.begin() + cut, level.begin() + to);
            joins = level[static_cast<size_t> (cut + swellFrames)] <= stillBelow * loudest;
        }
        if (! joins)
        {
            ++i;
            continue;
        }
        auto& into = notes[i - 1];
        const double key = keyOf (into);
        const double before = static_cast<double> (into.pitches.size()), after = static_cast<double> (swell.pitches.size());
        into.voicing = static_cast<float> ((into.voicing * before + swell.voicing * after) / std::max (1.0, before + after));
        into.end = swell.end;
        into.times.insert (into.times.end(), swell.times.begin(), swell.times.end());
        into.pitches.insert (into.pitches.end(), swell.pitches.begin(), swell.pitches.end());
        into.level = std::max (into.level, swell.level);
        into.key = key;
        notes.erase (notes.begin() + static_cast<long> (i));
    }
}
} // namespace vt::audionotes
