#pragma once

#include "analysis/AudioPitchTrack.h"

// Where a sung note takes over from the one before through a stretch with no pitch.
namespace vt::audionotes
{
/** An ensemble's voices beat as one sung note hands over to the next, and the pitch cannot be
    found for a while although the sound never goes quiet. When the level between `endFrame`
    (where the note before, at `before`, stops) and `firstPitch` (where the next note's pitch,
    `pitch`, is first found, at most `longest` frames later) keeps to a good share of both
    notes' levels, and at `endFrame` the next note's own harmonics (those the one before lacks)
    rise, the next note comes in where the one before stops, and this returns that frame.
    Otherwise (a pause, a breath, a note that sounds on past where its pitch was lost) it
    returns -1. `span` frames each side of `endFrame` are compared.
    Never hands over: across a pause or a breath (the level sinks under 30 % of the lower of
    the two notes'); where the next note's own harmonics do not rise at `endFrame` (the note
    before sounding on past where its pitch was lost); where the next pitch is found later than
    `longest` frames. */
int handoverFrame (const AnalysisSignal& signal, const PitchFrames& frames, int endFrame, int firstPitch, double before, double pitch, int longest, int span);
} // namespace vt::audionotes
