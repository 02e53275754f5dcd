#include "analysis/AudioNoteFlutter.h"

#include "analysis/AudioNoteWindows.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vt::audionotes
{
namespace
{
/** The longest a flutter's dip lasts at half its depth (seconds). */
constexpr double briefest = 0.025;
/** Through a flutter the loudness (its window 46 ms) stays above this share of the loudest it
    stood at before and after it (8 dB), each looked for this far (seconds), within this far of
    the dip. */
constexpr float loudnessHolds = 0.4f;
constexpr double heldBefore = 0.15, heldAfter = 0.12, loudnessSpread = 0.023;
/** The dip's neighbours lie this far from it (seconds)... */
constexpr double nearest = 0.025, farthest = 0.09;
/** A flutter's dip falls below this share of the level around it (9 dB), its neighbours below
    this (6 dB) and two thirds as deep in dB: shallower ripples (an ensemble's beating) leave a
    stroke's cut alone. */
constexpr float flutterDepth = 0.35f, neighbourDepth = 0.5f, asDeep = 2.0f / 3.0f;
/** Out of a flutter's dip the level comes back to no more than this share of where it stood (3.5 dB). */
constexpr float backTo = 1.5f;
/** How soon after a flutter's dip its onset comes (seconds). */
constexpr double climbing = 0.025;
/** The pitch holds this close through the dip (semitones). */
constexpr float heldPitch = 0.5f;
} // namespace

bool flutterDip (const PitchFrames& frames, const std::vector<Onset>& onsets, int low, float around, int first, int end)
{
    if (low <= first || low >= end - 1 || end > frames.size() || ! (around > 0.0f))
        return false;
    const auto framesOf = [&frames] (double seconds) { return std::max (1, static_cast<int> (std::lround (seconds / frames.secondsPerFrame))); };
    const auto level = [&frames] (int t) { return frames.level[static_cast<size_t> (t)]; };
    // How long the level stays below halfway (in dB) between a dip and the level around it.
    const auto widthOf = [&] (int t, int& from, int& to) {
        const float half = std::sqrt (std::max (level (t), 0.0f) * around);
        from = to = t;
        while (from > first && level (from - 1) < half)
            --from;
        while (to + 1 < end && level (to + 1) < half)
            ++to;
        return to - from + 1;
    };
    const int brief = framesOf (briefest);
    int from = low, to = low;
    if (level (low) > flutterDepth * around || widthOf (low, from, to) > brief)
        return false;
    // The pitch holds through it and through the flutter's pace on each side.
    const int near = framesOf (nearest), far = framesOf (farthest), spread = framesOf (loudnessSpread);
    const auto pitchOver = [&] (int lo, int hi) {
        std::vector<float> v (frames.pitch.begin() + std::clamp (lo, first, end), frames.pitch.begin() + std::clamp (hi, first, end));
        if (v.empty())
            return 0.0f;
        std::nth_element (v.begin(), v.begin() + static_cast<long> (v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const float pitchBefore = pitchOver (low - far, from), pitchAfter = pitchOver (to + 1, low + far + 1);
    if (! (pitchBefore > 0.0f) || ! (pitchAfter > 0.0f) || std::abs (pitchBefore - pitchAfter) > heldPitch)
        return false;
    // The level comes back to about where it stood (a stroke after a release climbs above it),
    // and the loudness, over a window longer than the dip, hardly falls with it.
    const auto highest = [&] (const std::vector<float>& v, int lo, int hi) {
        lo = std::clamp (lo, first, end - 1);
        return *std::max_element (v.begin() + lo, v.begin() + std::clamp (hi, lo + 1, end));
    };
    if (highest (frames.level, to + 1, low + far + 1) > backTo * highest (frames.level, low - far, from))
        return false;
    const auto& loud = frames.loudness;
    const float held = std::min (highest (loud, low - framesOf (heldBefore), low - near), highest (loud, low + near, low + framesOf (heldAfter)));
    const float quietest = *std::min_element (loud.begin() + std::max (first, low - spread), loud.begin() + std::min (end, low + spread + 1));
    if (quietest < loudnessHolds * held)
        return false;
    // And the level dips about as deep again close by: a flutter's next dip, or the gap it runs
    // into. (A tremolo's shallower trough beside a stroke's deeper gap leaves the stroke alone.)
    const float deepEnough = around * std::min (neighbourDepth, std::pow (level (low) / around, asDeep));
    // Each of a flutter's dips climbs back with an onset as sharp as a stroke's, where a
    // tremolo's troughs swell back softly; the gap a flutter runs into may climb back softly,
    // but lies deeper.
    const int climb = framesOf (climbing);
    const auto climbsSharply = [&] (int t) {
        return std::any_of (onsets.begin(), onsets.end(), [&] (const Onset& o) { return o.frame >= t - 2 && o.frame <= t + climb && o.ratio >= restrikeRatio; });
    };
    const auto dipIn = [&] (int lo, int hi) {
        for (int t = std::max (first + 1, lo); t <= std::min (end - 2, hi); ++t)
            if (level (t) < level (t - 1) && level (t) <= level (t + 1) && level (t) <= deepEnough && (climbsSharply (t) || level (t) <= level (low)))
                return t;
        return -1;
    };
    const int before = dipIn (low - far, low - near), after = dipIn (low + near, low + far);
    return before >= 0 || after >= 0;
}

bool flutterNear (const PitchFrames& frames, const std::vector<Onset>& onsets, int frame, int first, int end, int span)
{
    if (first < 0 || end > frames.size() || end - first < 3)
        return false;
    const auto& level = frames.level;
    const auto at = [&] (int t) { return std::clamp (t, first, end - 1); };
    const int low = static_cast<int> (std::min_element (level.begin() + at (frame - span), level.begin() + at (frame + span) + 1) - level.begin());
    const float before = *std::max_element (level.begin() + at (low - 3 * span), level.begin() + at (low - span) + 1);
    const float after = *std::max_element (level.begin() + at (low + span), level.begin() + at (low + 3 * span) + 1);
    return flutterDip (frames, onsets, low, std::min (before, after), first, end);
}
} // namespace vt::audionotes
