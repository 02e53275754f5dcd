#pragma once

#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioOnsets.h"
#include "analysis/AudioPitchTrack.h"

#include <vector>

// A patch of two layers: a struck attack that dies away while a slower layer swells in.
namespace vt::audionotes
{
/** Joins into the note before each note at its key that starts where that note stops, when
    the note before is short, struck (an onset at its start), only falls from its loudest
    (never holding its level) to well below it, and this note rises out of that dip slowly
    with an onset far weaker than the strike: the struck layer dying while the held layer
    swells, one key played once.
    Never joins: a note before that holds its level (a held note, not a strike dying); one with no
    onset at its start; a note after with an onset about as strong as the strike (the key struck
    again), or one at another key, or after a gap. */
void joinLayerSwells (std::vector<FoundNote>& notes, const PitchFrames& frames, const std::vector<Onset>& onsets);
} // namespace vt::audionotes
