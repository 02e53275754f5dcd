#pragma once

#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioPitchTrack.h"

#include <cstddef>
#include <functional>
#include <vector>

// The steps of a quick legato run that the cuts at pitch changes folded into one note.
namespace vt::audionotes
{
/** Splits each note whose tracked pitch sits steadily on one key for 50 ms or more (140 ms at
    the most: a run's step; longer where the `loudness` of the frames, spaced
    `secondsPerFrame`, dips 9 dB between the keys, as a sung change of note swells in anew) and
    then, within 120 ms, on another key a major third away at the most for as long: each such
    step is a note. The new note starts where the pitch passes halfway between the two keys. A
    pitch swinging between two keys again and again (a vibrato), one moving on past a long hold
    (a bend), a last hold the note wanders on from for longer than a step without settling, and
    the key of the note before ringing on into a note's start split nothing.
    `inserted` (when given) hears the index of each note split off.
    Never splits: a vibrato, a bend past a long hold, a hold the note wanders on from without
    settling, the note before ringing on into the start, a step wider than a major third. */
void splitRunSteps (std::vector<FoundNote>& notes, const std::vector<float>& loudness, double secondsPerFrame,
                    const std::function<void (std::size_t)>& inserted = {});
} // namespace vt::audionotes
