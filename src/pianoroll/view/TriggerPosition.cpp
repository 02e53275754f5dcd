/*
 * Turns a playhead beat into a trigger voice's place in its cue, and a colour index into a palette
 * entry, without keeping state.
 */
#include "pianoroll/view/TriggerPosition.h"

#include <cmath>

namespace vt::roll
{
std::optional<double> triggerVoicePosition (const TriggerVoicePlace& v, double playheadBeat) noexcept
{
    const double d = playheadBeat - v.startBeat;
    // Written as a negation so that NaN is refused too.
    if (! (d >= 0.0))
        return std::nullopt;
    const double length = v.loopLength;
    if (! (length > 0.0))
        return v.cueBeat + d;
    double back = v.loopBackOffset;
    double span = length - back;
    if (! (span > 0.0))
    {
        span = length;
        back = 0.0;
    }
    // Length 8, back 2, d 15: 2 + fmod (7, 6) = 3 beats past the cue.
    return d < length ? v.cueBeat + d : v.cueBeat + back + std::fmod (d - length, span);
}

std::uint32_t triggerCueColour (int colourIndex) noexcept
{
    static constexpr std::array<std::uint32_t, 8> colours { 0xff22d3ee, 0xfff59e0b, 0xffa78bfa, 0xff34d399,
                                                            0xfff472b6, 0xff60a5fa, 0xfffbbf24, 0xfffb923c };
    // Negative indices wrap as well: -1 gives entry 7.
    return colours[static_cast<size_t> (((colourIndex % 8) + 8) % 8)];
}
} // namespace vt::roll
