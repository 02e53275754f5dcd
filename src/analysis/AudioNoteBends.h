#pragma once

#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioOnsets.h"
#include "analysis/AudioPitchTrack.h"

#include <vector>

// A note bent to another pitch and held there, cut where its pitch glided.
namespace vt::audionotes
{
/** Joins each note to the note before it where the sound went on from one to the other with no
    new attack and the pitch glided between their keys rather than stepping: a key bent (by a
    wheel, a lip, a finger) to a pitch a tone or so away and held there. The joined note keeps
    the key it was bent from and both curves.
    Never joins: across a new attack (an onset at the second key); a step (the pitch jumps rather
    than glides); across a gap or a deep fall in the level; a glide to a key farther than a bend
    reaches. */
void joinBentNotes (std::vector<FoundNote>& notes, const PitchFrames& frames, const std::vector<Onset>& onsets);
} // namespace vt::audionotes
