#pragma once

#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioPitchTrack.h"

#include <vector>

// A reed's note whose second harmonic all but drowns the rest of its series.
namespace vt::audionotes
{
/** Moves each note down an octave whose tracked pitch sounds nearly pure (its own octave and
    twelfth faint) while the partials at half and one and a half times it sound: the tone
    repeats at the octave below, where a reed's fundamental and odd harmonics still sound
    faintly under a formant that lifts its second harmonic far over the rest.
    Never lowers: a tone whose own octave or twelfth sounds; a pure tone over an undertone as faint
    as a flute's breath or a room (or one louder than a reed's fundamental); a series under the tone
    that stops at one and a half times it (a bass's). */
void lowerHollowOctaves (std::vector<FoundNote>& notes, const PitchFrames& frames, const AnalysisSignal& signal);
} // namespace vt::audionotes
