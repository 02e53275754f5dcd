#pragma once

#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioPitchTrack.h"

#include <vector>

// A bent note's release, split from it where the wheel springs back as it rings on.
namespace vt::audionotes
{
/** Drops each note that starts where the note before it stops, at that note's key, where the
    note before had left its key for the last of it and held off it by a semitone or more: a
    note bent and released, whose wheel was let go as its release still rang (a bowed or sung
    sound rings long), so that the ringing falls back to the key it was bent from. No one played
    it, and it sounds so: it never reaches the note's loudest, and from 150 ms on it has died
    under the level the note was held at. A key played again at its own pitch after a bend
    sounds on at least as loud as the note was held.
    Never drops: a key played again after a bend (it sounds on as loud as the note was held); a note
    after one that kept its key to the end, or was bent less than a semitone; a note after a gap of
    more than 30 ms. */
void dropBendReleases (std::vector<FoundNote>& notes, const PitchFrames& frames);
} // namespace vt::audionotes
