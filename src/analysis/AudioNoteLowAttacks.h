#pragma once

#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioPitchTrack.h"

#include <vector>

// A note whose pitch the tracker finds well after its attack: the sound started at the attack.
namespace vt::audionotes
{
/** Moves back to its attack each note below G3 that starts out of quiet later than its sound
    does: a low note repeats too slowly for the tracker's window to hold its period at the
    attack, so its pitch turns up some 60 to 200 ms after the sound rose out of quiet (a slap
    that dies down to a quieter ring, longest). Where the level, followed back from the note's
    start, stays within 16 dB of the loudest that sounds from there on all the way to a quiet
    frame that lies 40 to 200 ms before the start and after the note before has stopped, and
    out of that quiet climbs within 10 dB of that loudest at once (an attack, not a release's
    or a room's floor under a note that rises later), the note starts at the first frame out
    of the quiet.
    Never moves: a note from G3 up; a start back into the note before; a note whose quiet lies under
    40 ms or over 200 ms before it; a climb out of the quiet that is slow (a release's or a room's
    floor under a note that rises later). */
void startLateNotesAtTheirAttacks (std::vector<FoundNote>& notes, const PitchFrames& frames);
} // namespace vt::audionotes
