#pragma once

#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioPitchTrack.h"

#include <cstddef>
#include <functional>
#include <vector>

// Notes Convert found at a pitch between their neighbours where two notes sound at once.
namespace vt::audionotes
{
/** Two notes a tone or two apart that sound together for a while (a pad's release under the
    next note's swell) sum to one wave at a pitch between them, and the tracker reads that
    pitch. A note touching both its neighbours with its key between theirs is measured at its
    key, a semitone either side and its neighbours' keys: where one of those sounds at least
    twice as strongly through it, a neighbour's key makes it part of that neighbour, and
    another key becomes its key (its curve moved with it). `dropping (i, intoNext)` is called
    before note i is erased, so the caller keeps what it holds per note in step.
    Never moves: a passing note that sounds its own key at least half as strongly as any other key
    measured; a note not touching both neighbours; a note whose key lies outside theirs (or within
    half a semitone of either). */
void resolveBlends (std::vector<FoundNote>& notes, const PitchFrames& frames, const AnalysisSignal& signal,
                    const std::function<void (std::size_t, bool)>& dropping);
} // namespace vt::audionotes
