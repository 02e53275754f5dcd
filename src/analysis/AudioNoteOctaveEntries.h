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
    tracker hear the octave at once or never.
    A slow section's stroke an octave up swells in with no onset, and the tracker may never
    hear it: a note not split at an onset is split where the level climbs 5 dB out of a dip
    within 150 ms and over the 300 ms after it the note before's fundamental stays 6 dB and its
    third harmonic 4 dB under their peaks before the dip, while the partials an octave and two
    octaves up ring on (the octave's within 3 dB under to 6 dB over its peak before); the cut
    goes back to where that fundamental began to fall. Where the note after goes on at the
    octave from the note's end, the partials are followed on into it, and the octave swelling
    over its peak before and the fourth harmonic fading are that note's stroke coming up.
    Never splits: a choir's held note swelling as its lowest harmonic fades (it climbs less out of
    its dip); an organ's or a brass section's brightening swell; a dip the level does not climb out
    of; a fundamental that rings on as loud as the octave. */
void splitOctaveEntries (std::vector<FoundNote>& notes, const PitchFrames& frames, const AnalysisSignal& signal, const std::vector<Onset>& onsets);
} // namespace vt::audionotes
