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
    harmonics of the key they were played at. */
void centreEnsembleKeys (std::vector<FoundNote>& notes, const PitchFrames& frames, const AnalysisSignal& signal);
} // namespace vt::audionotes
