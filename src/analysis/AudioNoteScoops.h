#pragma once

#include "analysis/AudioNoteConversion.h"

#include <cstddef>
#include <functional>
#include <vector>

// A note's attack that slides into its pitch from beside it, read as a note of its own.
namespace vt::audionotes
{
/** Joins each short note (at most `longest` seconds, not at the key of a note ending just
    before it) into the longer note that follows it
    without a gap, where its pitch lies three quarters of a semitone to three and a half semitones from that note's key,
    never holds still at a key of its own for `held` seconds, and has moved at least halfway
    to the next note's key by its end: the slide (a wind's fall, a scoop) with which that note
    began. The joined note starts where the slide did and keeps the key it then holds.
    `joined (i)` is told before note i is dropped into the note after it.
    Never joins: a piece that holds still at a key of its own for `held` seconds (a grace note); one
    longer than `longest`; one within three quarters of a semitone of the note's key or more than
    three and a half semitones from it; one at the key of a note ending just before it (that note's
    end); one with a gap before the note. */
void joinScoops (std::vector<FoundNote>& notes, double secondsPerFrame, double longest, double held, const std::function<void (std::size_t)>& joined);
} // namespace vt::audionotes
