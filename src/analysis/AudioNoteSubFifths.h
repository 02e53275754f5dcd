#pragma once

#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioPitchTrack.h"

#include <vector>

// An organ's registration with a rank an octave below the key and one a fifth above it.
namespace vt::audionotes
{
/** Moves each note whose tracked pitch is the rank an octave below the key up to the key, where
    the ranks a fifth and an octave over the key sound with it and the key's own rank is faint.
    Relative to the tracked pitch, the ranks sound the partials at 1, 3 and 4 times it over a
    faint partial at 2 times, while the partial at 5 times, which a real low tone sounds after
    its fourth, stays silent: no rank of the key sounds there.
    Never lifts: a low tone that sounds its fifth partial; a tone whose own octave (twice the
    tracked pitch) sounds with the fifth and the double octave. */
void liftSubFifthRanks (std::vector<FoundNote>& notes, const PitchFrames& frames, const AnalysisSignal& signal);
} // namespace vt::audionotes
