#pragma once
#include "analysis/AudioPitchTrack.h"

#include <functional>
#include <utility>
#include <vector>

namespace vt::audionotes
{
/** The most weight the candidates of frame `t` give a pitch within `range` semitones of `pitch`;
    0 where none is that near. `candidates` holds `stride` slots per frame, `counts[t]` in use. */
float weightNear (const std::vector<PitchCandidate>& candidates, int stride, const std::vector<int>& counts, int t, double pitch, double range = 0.5);

/** The runs [from, to) of the frames 0..frames-1 where `open` holds throughout, in order. */
std::vector<std::pair<int, int>> openStretches (int frames, const std::function<bool (int)>& open);

/** A note whose pitch the tracker offers steadily but never with the weight to pay for voicing
    (a slap bass, a soft plucked or bowed entry): where no frame of the 100 ms after a stroke is
    voiced, the candidate pitch that starts there (or within 200 ms where it is offered, however
    weakly, from within those 100 ms and the path voices nothing before the next stroke: a slow
    low attack) and holds unbroken for 80 ms or more, each
    frame offering it with at least 0.15 of the weight, is the note's pitch until it breaks, the path
    voices again or the next stroke comes. Not where the path, voicing before the next stroke,
    hears the octave, the twelfth or the double octave of it (the stretch is then the note's
    undertone), nor where the path within 100 ms either side is more than a twelfth away (a
    subharmonic between two notes of a melody). Elsewhere, in any stretch the path leaves
    unvoiced, a candidate pitch that holds for 100 ms or more with half the weight on average (a
    soft choir or string entry that strikes no onset), or for 60 ms or more where a pitch sounds
    within 150 ms before or after it (a quick run's step between two notes), is voiced too, and
    from G3 up one offered less surely but steadily (every frame within 35 cents) for 60 to 200 ms,
    with 0.45 of the weight where it is strongest and 0.3 on average from where it is first offered
    up to 60 ms before (a string section's detached note) where no pitch the path sounds within
    150 ms lies at it or about an octave, a twelfth or two octaves from it, on the same terms, and where
    it is not the pitch the path held just before the stretch (a release fading).
    `voiced` and `pathPitch` (MIDI) are the path's frames; `candidates` holds `stride` slots per
    frame, `counts[t]` of them in use. Returns each frame's pitch to voice (MIDI), 0 where the path
    stands as it is. */
std::vector<float> heldCandidatePitches (const std::vector<bool>& voiced, const std::vector<float>& pathPitch, const std::vector<PitchCandidate>& candidates,
                                         int stride, const std::vector<int>& counts, const std::vector<int>& strokes, double secondsPerFrame);
} // namespace vt::audionotes
