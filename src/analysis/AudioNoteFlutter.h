#pragma once

#include "analysis/AudioOnsets.h"

#include <vector>

// A held tone's own flutter: its level dipping briefly, over and over, as a whistle's does.
namespace vt::audionotes
{
/** Whether the short level's dip at frame `low` (its deepest frame, `around` the level on both
    sides) inside the voiced frames [first, end) is the tone's own flutter rather than a gap
    between two strokes: the dip falls 9 dB and is brief (under 25 ms at half its depth), the
    pitch holds through it, the level comes back to where it stood, the loudness over 46 ms
    hardly follows it (staying within 8 dB), and within 25-90 ms before or after it the level
    dips about as deep again and climbs back with an onset as sharp as a stroke's (of
    `onsets`): the flutter's next dip, or the gap it runs into. A note played again falls into
    a gap at least as long as the loudness window, or climbs out of its release above the
    level it fell from.
    Never: a gap as long as the loudness window or longer, a single dip with no second one beside
    it, a dip the level climbs out of above where it fell from (a release and a new stroke). */
bool flutterDip (const PitchFrames& frames, const std::vector<Onset>& onsets, int low, float around, int first, int end);

/** The same for the short level's lowest frame within `span` frames of `frame`, the level
    around it the loudest within 1-3 spans on each side. */
bool flutterNear (const PitchFrames& frames, const std::vector<Onset>& onsets, int frame, int first, int end, int span);
} // namespace vt::audionotes
