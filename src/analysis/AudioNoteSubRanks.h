#pragma once

#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioPitchTrack.h"

#include <vector>

// An organ's registration with flue ranks an octave (or two) below the key played.
namespace vt::audionotes
{
/** Moves each note whose tracked pitch is a pure rank sounding an octave or two below the key
    up to the key. Relative to the tracked pitch, such a registration sounds the partials its
    ranks share (1, 2, 3, 4 and the upper ranks at 6, 8, 10, 12 times it) and nothing at 5, 7,
    11 and 13 times it, which no rank sounds; a real low tone (a bass, a reed, a voice) has
    those partials, or loses them as its whole series fades and not in gaps between partials
    that sound. The key is the octave above, where the partial there sounds; it is two octaves
    above where no fifth sounds over the octave while the partials at 1, 1.5 and 2 times the
    double octave do (and the partials at 5 and 7 times the octave are silent too).
    Never lifts: a low tone whose series goes on through 5 and 7 times its pitch (a struck or
    plucked tone, its fundamental under its octave or not); a reed whose odd partials sound loud; a
    short note beside a lifted one that does not keep the registration's shape. */
void liftSubOctaveRanks (std::vector<FoundNote>& notes, const PitchFrames& frames, const AnalysisSignal& signal);
} // namespace vt::audionotes
