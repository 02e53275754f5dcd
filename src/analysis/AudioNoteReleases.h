#pragma once

#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioPitchTrack.h"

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

/** Whether the loudness `loud` over the frames [from, to) rings down as a struck or plucked tone
    does: from its loudest within `head` frames of `from`, the loudest within two frames of each
    quarter of the span stands no higher than the one before (a bell's partials beating may
    hold it a while), and the third quarter's 6 dB or more under that loudest; by eighths, no
    eighth stands more than 2 dB over the lowest before it, and the seventh stands 1 dB or more
    under the middle: a struck tone keeps falling as long as it sounds. A held tone (an organ's
    ranks, a lead) holds its level or swings it up and down; one whose attack falls to the level
    it then holds (an organ's percussion) settles by its middle. Never true of a span under
    eight frames, a level that climbs back at any quarter, or a fall under 6 dB. */
bool ringsDown (const std::vector<float>& loud, int from, int to, int head);

/** Whether the note's loudness rings down (`ringsDown`), its loudest looked for in its first
    100 ms. */
bool ringingDown (const FoundNote& note, const PitchFrames& frames);
} // namespace vt::audionotes
