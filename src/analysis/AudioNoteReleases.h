#pragma once

#include <vector>

// A note's release ringing away, told from a sound faded out for a breath.
namespace vt::audionotes
{
/** Whether the short level `level` falls into its lowest frame `bottom` (searched back no
    further than `from`) from `held` as a note's release rings away: at a steady rate in
    decibels, taking three frames or more to fall from 6 dB to 24 dB below `held`, no step of
    it more than twice as steep as another. A sound faded out for a breath, or gated, plunges
    faster and faster as its gain nears nothing. */
bool ringsAwaySteadily (const std::vector<float>& level, int from, int bottom, float held);
} // namespace vt::audionotes
