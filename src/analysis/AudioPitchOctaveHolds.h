#pragma once
#include "analysis/AudioPitchTrack.h"

#include <vector>

// A low reed's or brass's held note whose weight the tracker splits between its key and the
// octave below.
namespace vt::audionotes
{
/** In a stretch the path leaves unvoiced, two candidate pitches an octave apart that both hold
    (each within half a semitone of where it started) for 100 ms or more, together with a third
    of the weight on average, are one note at the upper pitch: a low reed's waveform repeats
    nearly at half its period, so its weight splits between its key and the octave below and
    neither alone pays for voicing. Only where a stroke, however soft (`strokes`, `softStrokes`:
    frames), came within 150 ms before the pair: a release or a room's tail that settles into
    such a pair after no stroke is no note. Not where either pitch sounded within 50 ms before
    the stretch (the note before fading, or this note read at its undertone so far), where the
    path comes in at the lower pitch as the pair ends (its undertone again), where the melody
    within 100 ms either side sounds only more than a fifth from the upper pitch (the pair is a
    subharmonic of a note the path lost), nor where either pitch is missing from more than a
    fifth of the frames.
    Arguments and result as `heldCandidatePitches`; `held` holds what that voiced already. */
std::vector<float> octaveSplitPitches (const std::vector<bool>& voiced, const std::vector<float>& pathPitch, const std::vector<float>& held,
                                       const std::vector<PitchCandidate>& candidates, int stride, const std::vector<int>& counts, const std::vector<int>& strokes,
                                       const std::vector<int>& softStrokes, double secondsPerFrame);
} // namespace vt::audionotes
