#pragma once

#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioPitchTrack.h"

#include <vector>

// Two ranks sounding a note and the fifth above it: their waveform repeats an octave (or two)
// below the key a listener hears.
namespace vt::audionotes
{
/** Moves each note whose tracked pitch is the period a rank a fifth up shares with the note up
    to the key heard: an octave or two above the tracked pitch, the partials at 1, 1.5 and 2
    times that key all sound, while half the key and 2.5 and 3.5 times it (which a note an
    octave lower, even one whose fundamental is missing, carries as its odd harmonics) stay
    silent (beside a rank a fourth under the key, these need only stay 20 dB under that rank).
    Where a sub-octave really sounds, the note keeps the pitch tracked.
    Never lifts: a note whose tracked pitch itself sounds (a low tone's fundamental, however faint
    under its octave); a low tone missing its fundamental whose odd partials at 2.5 and 3.5 times
    the key sound; a struck or plucked tone ringing down (`ringingDown`: a tubular bell's strike
    note, whatever its partials). */
void liftFifthRanks (std::vector<FoundNote>& notes, const PitchFrames& frames, const AnalysisSignal& signal);
} // namespace vt::audionotes
