#pragma once

#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioOnsets.h"

#include <cstddef>
#include <functional>
#include <vector>

// Notes cut in two where a held pitch slipped away for a moment and came back.
namespace vt::audionotes
{
/** A held note's tracked pitch can leave it for a moment (read an octave or a twelfth up as an
    ensemble's voices beat) and come back; once that stretch is mended, a cut may stay behind
    with the same key on both sides. Note i joins note i - 1 when they touch (within
    `touching` seconds) at the same key and `slippedBack (i)` says no stroke started it; its
    frames and curve carry on the note before. `dropping (i)` is called before note i is
    erased, so the caller keeps what it holds per note in step.
    Never joins: a cut where the key was struck again (an onset at the cut); two notes with a gap
    between them; two different keys. */
void rejoinSameKeys (std::vector<FoundNote>& notes, double touching, const std::function<bool (std::size_t)>& slippedBack,
                     const std::function<void (std::size_t)>& dropping);

/** An attack that overshoots or leans off the key for a moment before it settles can leave a
    sliver of a note (60 ms at the most) before the rest of it: the note after joins the sliver
    when they touch at the same key, and the note starts at the sliver. A sliver a semitone off
    the longer note it touches joins it too, keeping that note's key, where no onset of a
    stroke (`restrikeRatio`) marks where the two meet: one stroke, its first moment leaning
    sharp or flat.
    Never joins: a piece longer than 60 ms (a note of its own, however short); a sliver further
    off than a semitone, or a semitone off with a stroke where the note after it starts (a grace
    note); a sliver with a gap after it. */
void joinAttackSlivers (std::vector<FoundNote>& notes, double secondsPerFrame, const std::vector<Onset>& onsets);
} // namespace vt::audionotes
