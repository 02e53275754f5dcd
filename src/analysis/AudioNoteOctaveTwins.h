#pragma once

#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioPitchTrack.h"

#include <vector>

// A note the tracker read at the octave over the note beside it, on the same sample.
namespace vt::audionotes
{
/** Moves each note whose tracked pitch lies an octave over a note beside it down to that note's
    key, where measured at that note's pitch its lowest four partials keep that note's shape: a
    sample whose second harmonic outweighs its fundamental, read at the second harmonic where a
    quick stroke gave the tracker only a few periods. A real leap an octave up sounds nothing at
    the key below.
    Never lowers: a real leap an octave up (nothing sounds at the key below); a note whose
    fundamental sounds about as loud as its octave (another shape than the note beside it); a note
    read at another interval over the note beside it. */
void lowerOctaveTwins (std::vector<FoundNote>& notes, const PitchFrames& frames, const AnalysisSignal& signal);
} // namespace vt::audionotes
