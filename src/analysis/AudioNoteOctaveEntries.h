#pragma once

#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioOnsets.h"
#include "analysis/AudioPitchTrack.h"

#include <vector>

// A note bowed an octave up while the one before still rings, which the tracker goes on hearing
// at the note before's key.
namespace vt::audionotes
{
/** Splits each note where a stroke comes in at the octave over its key: at a dip in the level
    just before an onset, out of which the level climbs 5 dB within 100 ms, the partial an
    octave up climbs 4 dB over where it was and sounds 8 dB over a fundamental that rings on
    no louder, and the tracker goes on hearing the key below for 200 ms and then, within 400 ms
    of the dip, hears the octave itself (in the note, where it was taken for a slip, or as the
    note after it). The piece from the dip on moves up the octave, joining the note after it
    where that sounds the same key. A choir's held note swelling as its lowest harmonic fades
    climbs less out of its dip; an organ's or a brass section's brightening swell has the
    tracker hear the octave at once or never. */
void splitOctaveEntries (std::vector<FoundNote>& notes, const PitchFrames& frames, const AnalysisSignal& signal, const std::vector<Onset>& onsets);
} // namespace vt::audionotes
