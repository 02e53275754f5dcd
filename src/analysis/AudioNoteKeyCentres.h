#pragma once

#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioPitchTrack.h"

#include <vector>

// A detuned ensemble's key, read between two keys.
namespace vt::audionotes
{
/** Gives each note whose tracked pitch lies near the middle between two keys the one of them
    whose harmonics sound louder. The layers of a detuned ensemble beat against each other and
    pull the tracked period off their centre, while their partials still crowd around the
    harmonics of the key they were played at.
    Never moves: a note tracked within 0.2 semitone of a key (more than 0.3 from the middle between
    two), whatever sounds; a note whose own key's harmonics sound within 3 dB of the other's; a note
    bent or glided away from its key for most of it. */
void centreEnsembleKeys (std::vector<FoundNote>& notes, const PitchFrames& frames, const AnalysisSignal& signal);
} // namespace vt::audionotes
