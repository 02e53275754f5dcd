#pragma once

#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioOnsets.h"
#include "analysis/AudioPitchTrack.h"

#include <vector>

// A key played again whose new attack is too soft to light up the spectrum.
namespace vt::audionotes
{
/** A gap the level fell into and climbed out of, in frames of `frames.loudness`: its lowest
    frame, where the fall into it started and the climb out of it ended, the level each side
    it is measured against and the level held over the while before and after it. */
struct LevelGap
{
    int bottom = 0, fell = 0, rose = 0;
    float sides = 0.0f;
    float heldBefore = 0.0f, heldAfter = 0.0f;
};

/** Whether the spectrum jolts as the sound climbs out of a trough at frame `bottom` it fell
    into from frame `fell`: its flux there leaps well above what it was as the sound fell (a
    new breath or stroke catching, where a swell fades out and back without a jolt), to `times`
    what it was at the least (2.5 unless given). */
bool troughJolts (const PitchFrames& frames, const AnalysisSignal& signal, int fell, int bottom, float times = 2.5f);

/** Whether a quick gap at one pitch (`pitch`) in the sound up to `end` is a key played again
    with a soft attack: the new attack builds its harmonics up one after another (a breath or a
    swell brings them back together), the sound comes back at least half as loud, it fell into
    the gap within 100 ms, held its pitch within 20 cents over the 100 ms before and kept its
    period through it (a single reed, a lip or a breath releasing and starting again, where
    detuned voices beating waver and blur it in their trough) or, where it blurs, the spectrum
    jolts as the new breath catches in the trough, no sharp attack follows within
    100 ms (then the climb was the release's own swell), and no other dip as deep lies within
    160 ms on either side (a tremolo's dips recur at 6 Hz and faster, quicker than a key is
    played again).
    Never: a dip with another as deep within 160 ms (a tremolo); a gap followed within 100 ms by a
    sharp attack (the release's swell, then the stroke); a sound coming back under half as loud; a
    pitch that wavered or moved before the gap. */
bool retongued (const PitchFrames& frames, const AnalysisSignal& signal, const std::vector<Onset>& onsets, const LevelGap& gap, int end, double pitch);
} // namespace vt::audionotes
