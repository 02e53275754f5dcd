#pragma once

#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioPitchTrack.h"

#include <vector>

// A note's release, split from it where its pitch moves as it dies away.
namespace vt::audionotes
{
/** Drops each note that starts where the note before it stops, never sounds within `below`
    of that note's loudest, and only fades from its first moment on: the note before's
    release, cut off where something moved its pitch (a wheel let go, a sample's tail), which
    no one played. */
void dropFadingTails (std::vector<FoundNote>& notes, const PitchFrames& frames);
} // namespace vt::audionotes
