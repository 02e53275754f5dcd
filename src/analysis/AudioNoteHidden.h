#pragma once

#include <vector>

// Where a rise that comes up out of a sounding floor began beneath it.
namespace vt::audionotes
{
/** A note's harmonics seen leaving their floor at frame `t` (where `envelope`, whose first
    element is frame `offset`, first holds `threshold` on the way back from the note) began to
    rise earlier where that floor is itself a sound (the note before ringing on, a room): within
    40 dB of `peak`, the loudest the rise reaches, the first part of the rise lies hidden under
    it. Where the envelope climbs from `threshold` to twice it within `doublingFrames` frames (a
    steady climb, not a long swell), the rise is drawn back along that climb to where it would
    leave zero, and that frame is returned; otherwise `t`. Frames from `until` on are not read.
    Never draws back: a rise out of silence (a floor more than 40 dB under the peak hides nothing);
    a long swell that takes longer than `doublingFrames` to double; a rise to later than `t`. */
int hiddenRiseStart (const std::vector<float>& envelope, int offset, int t, int until, float floor, float threshold, float peak,
                     int doublingFrames);
} // namespace vt::audionotes
