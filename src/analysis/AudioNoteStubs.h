#pragma once

#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioOnsets.h"
#include "analysis/AudioPitchTrack.h"

#include <vector>

// The end of a note cut off from it just before the next note comes in.
namespace vt::audionotes
{
/** Joins into the note before each short note at its key that starts where that note stops
    and stops where a note at another key starts: the note before's last moment (its release,
    the dip before the next attack), which no one played.
    Never joins: a piece over 160 ms (the key played again, however briefly); a piece at
    another key than the note before; one with a gap on either side; one followed by the same
    key. */
void joinStubs (std::vector<FoundNote>& notes, const PitchFrames& frames, const std::vector<Onset>& onsets);
} // namespace vt::audionotes
