#pragma once

#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioPitchTrack.h"

#include <vector>

// A step a semitone off a held key and back, folded into the note by a tracker that stayed.
namespace vt::audionotes
{
/** Cuts a note (300 ms or longer, keyed at its median pitch: no glide) in three where the key a
    semitone over or under it outweighs it in its own partials for 60 to 150 ms between a
    stretch at the note's key and the key held again: a run's last step up or down and back to
    the key it holds, where the tracker stayed on the held key through the step. Short spectra
    (90 ms windows, a step each 10 ms) weigh each key's first eight partials that stand clear of
    the other's. The step begins within 250 ms of the note's start (the key before it a step of
    the run), where the balance began to climb from 3 dB or more under the note's key; it
    stands 3 dB or more over the key at its loudest, and the key it goes back to holds on under
    the note's key for 250 ms after it, falling 3 dB or more under (a vibrato swings back over
    it sooner) and tracked at the key. The step ends where the balance began to fall: a window
    centred there already holds the key after it. The step's piece is keyed at the neighbour;
    the pieces are measured anew.
    Never splits: a vibrato (it swings back over the key within 250 ms); a note under 300 ms, or one
    that glides (keyed by where it started); a step beginning more than 250 ms into the note; a
    neighbour outweighing the key for under 60 ms or over 150 ms. */
void splitNeighbourSteps (std::vector<FoundNote>& notes, const PitchFrames& frames, const AnalysisSignal& signal);
} // namespace vt::audionotes
