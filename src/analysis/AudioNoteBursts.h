#pragma once

#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioOnsets.h"
#include "analysis/AudioPitchTrack.h"

#include <cstddef>
#include <functional>
#include <vector>

// Notes Convert found at a harmonic of the note that follows them, as a choir's note comes in.
namespace vt::audionotes
{
/** A choir's note can come in with a loud moment in which its lowest harmonic is all but
    missing, and the tracked pitch reads an octave, a twelfth or two octaves above it before
    it settles. Such a burst (one short note or a few, touching each other and the note after,
    at one of those intervals above it, with no onset at its start), followed by a note that holds longer, with no
    stroke between and the note's own harmonics (those the burst's pitch lacks) sounding
    through it, belongs to that note, which starts where the burst starts. `struckAt (i)`
    tells whether note i starts with a stroke of its own; `dropping (i, true)` is called
    before note i (a burst, merged into the note after it) is erased, so the caller keeps what
    it holds per note in step.
    Never joins: a piece that starts at an onset (its own stroke); a piece at another interval than
    an octave, a twelfth or two octaves above the note after; one through which the note's own
    harmonics do not sound; one before a note that holds no longer than it, or is struck on its own. */
void joinAttackBursts (std::vector<FoundNote>& notes, double secondsPerFrame, const PitchFrames& frames, const AnalysisSignal& signal,
                       const std::vector<Onset>& onsets, const std::function<bool (std::size_t)>& struckAt, const std::function<void (std::size_t, bool)>& dropping, const std::function<void (std::size_t, int)>& placed);
} // namespace vt::audionotes
