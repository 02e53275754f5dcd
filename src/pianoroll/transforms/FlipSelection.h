#pragma once
#include "model/NoteData.h"

#include <vector>

/** Mirroring a group of notes as a whole: in time within the span they occupy together, or
    in pitch within the range they occupy together. Pure; the roll applies the result. */
namespace vt::roll
{
/** Reverses the notes in time: each start becomes minStart + maxEnd - end; every curve runs
    backwards (its handles swap sides), and so do the LFO spans over the curves (with their
    generated points, shapes and anchors) and the chop range. Pitches and velocities stay. */
void flipNotesHorizontally (std::vector<NoteData>& notes);
/** Mirrors the pitches within the group's range and negates each pitch curve with its pitch
    LFOs (end values, shape and generated points). */
void flipNotesVertically (std::vector<NoteData>& notes);
} // namespace vt::roll
