#pragma once
#include "core/model/NoteData.h"

#include <vector>

/** Mirroring a group of notes as a whole: in time within the span they occupy together, or
    in pitch within the range they occupy together. Pure; the roll applies the result. */
namespace vt::roll
{
/** Reverses the notes in time: each start becomes minStart + maxEnd - end; every curve runs
    backwards (its handles swap sides). Pitches, velocities and LFO spans stay. */
void flipNotesHorizontally (std::vector<NoteData>& notes);
/** Mirrors the pitches within the group's range and negates each pitch curve. */
void flipNotesVertically (std::vector<NoteData>& notes);
} // namespace vt::roll
