#pragma once

#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioPitchTrack.h"

#include <vector>

// A note an octave up that comes in while the one before still rings: the tracker hears the
// period the two sounds share, the lower note's.
namespace vt::audionotes
{
/** Moves each note that starts where the note before it stops, at the pitch the tracker held
    from that note, up an octave where the partial an octave up climbs out of the note before's
    second harmonic to sound well above a fundamental that only fades on from the note before:
    that partial is the note a listener hears come in.
    Never moves: a note after a gap; a note whose fundamental grows (the lower key played again); a
    note where the partial an octave up stays under the fundamental or does not climb out of the
    note before's second harmonic. */
void hearEnteringOctaves (std::vector<FoundNote>& notes, const PitchFrames& frames, const AnalysisSignal& signal);
} // namespace vt::audionotes
