#include "analysis/AudioNoteReleases.h"

#include <algorithm>
#include <cmath>

namespace vt::audionotes
{
namespace
{
/** A span rings down only over this many frames or more, never climbing back from one quarter
    to the next and falling this much in all by its third quarter (dB). */
constexpr int shortestRing = 8;
constexpr double ringDownDb = 6.0;
/** Looked at by eighths, a ring climbs back no more than this over the lowest eighth before it,
    as a bell's partials beat (dB)... */
constexpr double beatClimbDb = 2.0;
/** ...and still falls this much from the span's middle to its seventh eighth (dB). A held tone
    whose attack fell to the level it then holds (an organ's percussion) stops falling by its
    middle; one that dipped and swelled back climbs more than a beat. */
constexpr double stillFallingDb = 1.0;
/** A note's loudest moment is looked for this long from its start (s). */
constexpr double ringHead = 0.1;
/** The span of the fall judged: from this share of the held level (6 dB)... */
constexpr float fallFrom = 0.5f;
/** ...down to this share of it (24 dB)... */
constexpr float fallTo = 0.063f;
/** ...over this many steps at the least... */
constexpr int fewestSteps = 3;
/** ...none steeper than this many times the gentlest. */
constexpr double steadiness = 2.0;
} // namespace

bool ringsAwaySteadily (const std::vector<float>& level, int from, int bottom, float held)
{
    if (bottom <= from || bottom >= static_cast<int> (level.size()) || ! (held > 0.0f))
        return false;
    const auto at = [&level] (int t) { return level[static_cast<size_t> (t)]; };
    if (at (bottom) > fallTo * held)
        return false;
    // Back from the bottom through the frames below 6 dB down, the level rising all the way.
    int top = bottom;
    while (top > from && at (top - 1) > at (top) && at (top) < fallFrom * held)
        --top;
    if (at (top) < fallFrom * held)
        return false;
    // The steps that end between 6 and 24 dB down.
    double gentlest = 0.0, steepest = 0.0;
    int steps = 0;
    for (int t = top; t < bottom; ++t)
    {
        if (at (t + 1) > fallFrom * held || at (t) < fallTo * held)
            continue;
        const double step = 20.0 * std::log10 (std::max (at (t), 1.0e-9f) / std::max (at (t + 1), 1.0e-9f));
        gentlest = steps == 0 ? step : std::min (gentlest, step);
        steepest = std::max (steepest, step);
        ++steps;
    }
    return steps >= fewestSteps && gentlest > 0.0 && steepest <= steadiness * gentlest;
}

bool ringsDown (const std::vector<float>& loud, int from, int to, int head)
{
    from = std::max (from, 0);
    to = std::min (to, static_cast<int> (loud.size()));
    if (to - from < shortestRing)
        return false;
    const auto db = [] (float v) { return 20.0 * std::log10 (std::max (v, 1.0e-9f)); };
    const auto around = [&] (int t) {
        float most = 0.0f;
        for (int u = std::max (from, t - 2); u <= std::min (to - 1, t + 2); ++u)
            most = std::max (most, loud[static_cast<size_t> (u)]);
        return db (most);
    };
    const double top = db (*std::max_element (loud.begin() + from, loud.begin() + std::min (to, from + std::max (1, head))));
    // By eighths; every second one ends a quarter, which may not climb over the quarter before.
    double lowest = top, quarterBefore = top, middle = top, seventh = top;
    for (int eighth = 1; eighth <= 7; ++eighth)
    {
        const double here = around (from + (to - from) * eighth / 8);
        if (here > lowest + beatClimbDb)
            return false;
        lowest = std::min (lowest, here);
        if (eighth % 2 == 0)
        {
            if (here > quarterBefore)
                return false;
            quarterBefore = here;
        }
        if (eighth == 4)
            middle = here;
        if (eighth == 7)
            seventh = here;
    }
    // quarterBefore is the third quarter's level now.
    return top - quarterBefore >= ringDownDb && middle - seventh >= stillFallingDb;
}

bool ringingDown (const FoundNote& note, const PitchFrames& frames)
{
    if (frames.size() == 0 || ! (frames.secondsPerFrame > 0.0))
        return false;
    const auto frameOf = [&frames] (double s) { return std::clamp (static_cast<int> (std::lround (s / frames.secondsPerFrame)), 0, frames.size()); };
    return ringsDown (frames.loudness, frameOf (note.start), frameOf (note.end), frameOf (ringHead));
}
} // namespace vt::audionotes
