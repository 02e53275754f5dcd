#pragma once

#include "analysis/AudioNoteWindows.h"
#include "analysis/AudioPitchTrack.h"

#include <vector>

// A flute's key blown again out of a gap, heard by the chiff that starts its breath.
namespace vt::audionotes
{
/** Where inside the voiced run [first, end) of the tracked pitch `p` a key is blown again at
    the pitch it held: the sound dies away into a gap 12 dB under the level on both sides and
    climbs out of it within 50 ms, and as it climbs the pitch overblows for a moment, 1.5 to 5
    semitones off the key (the breath's chiff), before it settles back within half a semitone
    of the key held before the gap. A beat, a vibrato or a flutter never leaves its key that
    far nor climbs that fast out of so deep a gap. Each is the frame where the new note's level
    rises.
    Never: a gap shallower than 12 dB, or one climbed out of slower than 50 ms; a move off the key
    under 1.5 or over 5 semitones (a vibrato, a slip to a harmonic); a pitch that does not settle
    back within half a semitone of the key held before. */
std::vector<int> chiffRestrokes (const PitchFrames& frames, const std::vector<double>& p, int first, int end, const NoteWindows& w);
} // namespace vt::audionotes
