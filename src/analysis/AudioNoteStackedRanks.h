#pragma once

#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioPitchTrack.h"

#include <vector>

// An organ's registration of a few flue ranks stacked on a rank an octave below the key.
namespace vt::audionotes
{
/** Moves each note whose tracked pitch is a rank an octave below the key, under ranks at the
    key, its fifth and its octave and nothing above, up to the key. Relative to the tracked
    pitch such a registration sounds its lowest four partials within 14 dB of each other, the
    second (the key) louder than the first, and then nothing: every partial from the fifth up
    sits 14 dB and more under the weakest of the four, and the third (the fifth's rank) sounds
    over the fourth. A real low tone's series thins out as it climbs (or keeps its fundamental
    the loudest), where the ranks' series ends at a cliff. Only notes tracked below A3 qualify:
    a voice or a reed higher up ends its series at a like cliff where its formants fade. A note
    next to one so lifted (within 150 ms, in a chain) plays on the same registration: it moves
    up too where the key's partial is the loudest of its lowest four, the rank below sounds
    within 14 dB of it and nothing above the four comes within 14 dB of it, as in a short note
    that ends before a slow rank speaks fully.
    Never lifts: a series that thins out above its fourth partial (a struck tone, its fundamental
    under its octave); a plucked string whose third partial sits under its fourth; a note tracked at
    A3 or above; a fundamental louder than its octave; a note ringing down (`ringingDown`), as
    a struck or plucked tone does where held ranks hold their level. */
void liftStackedRanks (std::vector<FoundNote>& notes, const PitchFrames& frames, const AnalysisSignal& signal);
} // namespace vt::audionotes
