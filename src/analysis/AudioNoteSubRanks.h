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
    plucked tone, its fundamental under its octave or not); a struck low key whose fundamental
    sounds under its octave (or at most 5 dB over it) while its third and fifth partials sound and
    thin out as a series does (the fifth within 28 dB of the third), as a steel drum's or a
    mallet's does, where a registration's ranks stop at the third with a cliff 35 dB and more deep
    after it, or sound the rank below the key 7 dB and more over the key's own; a reed whose odd
    partials sound loud; a short note beside a lifted one that keeps such odd partials or does not
    keep the registration's shape. */
void liftSubOctaveRanks (std::vector<FoundNote>& notes, const PitchFrames& frames, const AnalysisSignal& signal);
} // namespace vt::audionotes
