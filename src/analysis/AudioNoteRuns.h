#pragma once

#include "analysis/AudioNoteWindows.h"
#include "analysis/AudioOnsets.h"
#include "analysis/AudioPitchTrack.h"

#include <utility>
#include <vector>

// The voiced stretches of the tracked pitch, bridged where the sound goes on through a moment
// the tracker lost.
namespace vt::audionotes
{
/** Whether the harmonics of `pitch` sound on unchanged through frames [from, to]: a click, a
    pick noise or an edit glitch over a held tone leaves them as they were (noise adds little
    to a tone's own partials, and the raw level it inflates is not looked at), where a new
    stroke restarts them: they dip, rise or fall away. The span grows over the frames nearby
    whose level a burst lifts (for 30 ms at the most; longer is no burst); frames whose analysis
    window reaches it are left out, and the frames over the 70 ms after stay within holdShare
    of the mean over the 60 ms before; so do those between where no burst lifts the level, and
    where one does, they rise far less than the level.
    Never holds: where the harmonics dip, climb or fall away across the span (a new stroke), or a
    burst lifts the level for longer than 30 ms. */
bool harmonicsHoldThrough (const AnalysisSignal& signal, const PitchFrames& frames, int from, int to, double pitch, const NoteWindows& w);

/** Stretches of voiced frames [first, end), joined across short unvoiced gaps at one pitch,
    with the gaps' pitches filled in: gaps up to `bridge` long, a breath, a burst over a tone
    whose harmonics sound on through it, and a blur where the sound goes on.
    Never bridges: a gap across which the pitch changes; a gap longer than a breath where the sound
    stops; a burst after which the tone's harmonics restart. */
std::vector<std::pair<int, int>> voicedRuns (std::vector<double>& p, const NoteWindows& w, const PitchFrames& frames, const AnalysisSignal& signal,
                                             const std::vector<Onset>& onsets);
} // namespace vt::audionotes
