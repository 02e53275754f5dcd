#pragma once

#include "analysis/AudioPitchTrack.h"

#include <utility>
#include <vector>

// A sung key sung again: its pitch's own contour starts over out of a dip in the sound.
namespace vt::audionotes
{
/** Where inside the voiced run [first, end) of the tracked pitch `p` a held voice sings its
    key again: the sound dips 5 dB and more below the loudest within 150 ms on both sides (read
    through the loudest level within 17 ms, so a beat's brief notch does not count) and comes
    back within 3 dB of the level it fell from, out of a pitch held steady (within 8 cents) for
    about 90 ms before the dip, into a pitch that starts 25 to 50 cents above it and, 150 to
    230 ms later, has sunk back at least 40 % of the way (and no further than 50 cents below
    where it was: a burst read an octave up is no lift). A new syllable starts its pitch over
    (a voice comes in a little sharp and settles, its vibrato begins again), where a held
    note's beat leaves the pitch where it was and a bend or a vibrato's swing never held still
    before it. Each is the frame at the dip's bottom, unless one of the `cuts` already found
    (frame, struck) lies within 120 ms of it: that stroke is placed already.
    Never: a dip under 5 dB or one the level does not come back from within 3 dB; a pitch that stays
    where it was (a beat); a pitch that did not hold still before the dip (a vibrato, a bend); a
    lift of most of a semitone (another key); a burst read an octave up; a dip within 120 ms of a
    cut already found. */
std::vector<int> restartedPitches (const PitchFrames& frames, const std::vector<double>& p, int first, int end, const std::vector<std::pair<int, bool>>& cuts);
} // namespace vt::audionotes
