#pragma once

#include "analysis/AudioNoteConversion.h"

#include <cstddef>
#include <functional>
#include <vector>

// Notes struck an octave or a twelfth above the note before, read at first at that note's key.
namespace vt::audionotes
{
/** A note an octave, a twelfth or two octaves above the one before shares every harmonic with
    it, so the tracked pitch can hold the key before for a moment after the new note is struck
    and leap up only as the new note grows. Such a piece (note i: struck, at the key of note
    i - 1, at most `longest` seconds, touching the notes on both sides), followed by a note at
    one of those intervals above it that starts with no stroke of its own and holds longer,
    belongs to that note, which starts where the piece was struck. `struckAt (i)` tells whether
    note i starts with a stroke; `dropping (i)` is called before note i (the piece) is erased,
    so the caller carries what it holds per note over to the note after it.
    Never joins: a leap by another interval (a fifth shares only some harmonics); a note after the
    piece that is struck on its own; a piece at another key than the note before, or held longer
    than `longest`; a piece or a note after it with a gap between. */
void joinLeapsHeldBack (std::vector<FoundNote>& notes, double longest, double touching, const std::function<bool (std::size_t)>& struckAt,
                        const std::function<void (std::size_t)>& dropping);
} // namespace vt::audionotes
