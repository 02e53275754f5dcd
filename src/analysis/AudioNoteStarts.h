#pragma once

#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioNoteWindows.h"
#include "analysis/AudioOnsets.h"
#include "analysis/AudioPitchTrack.h"

#include <map>
#include <vector>

// Where each found note's sound starts, which the tracked pitch and the level find late.
namespace vt::audionotes
{
/** How a found note's start was placed: out of quiet, at a legato change of pitch the tracker
    followed, at a stroke (an onset, a key played again), or by a stage that placed it for good. */
enum class NoteStart
{
    afterQuiet,
    legato,
    struck,
    placed
};

/** Moves each note's start back from the frame that placed it (`startFrames`, placed as
    `kinds` says) to where its sound starts. Struck at a new pitch as the note before fades, it
    starts where the level rises out of its dip (a soft attack's flux peak trails it). Struck
    again at its pitch out of a quick gap (`gapBottoms`: a cut's frame to its gap's bottom) and
    held 0.2 s or more, it starts at the gap's bottom, where it overtakes the release. Out of
    quiet or at a legato change, it starts where its own harmonics start to sound (a slow
    swell, a key coming in under the note before, a sung note taking over through a stretch
    that never goes quiet, a leap an octave up taking over the note before's second harmonic):
    the tracked pitch and the level find it only once it dominates. The note before ends where
    the moved start now lies (out of quiet: there at the latest).
    Never moves: a start later than its frame; a start a stage placed for good; the first note
    where it is struck; a key struck again at its pitch out of no gap, or held under 0.2 s; a
    note out of quiet with a sharp attack from 30 ms before its frame to 50 ms after (a pluck
    starts where it is struck); a start back into silence, or back closer than the shortest note to the start of
    the note before. */
void placeStarts (std::vector<FoundNote>& notes, const std::vector<NoteStart>& kinds, const std::vector<int>& startFrames, const std::map<int, int>& gapBottoms,
                  const PitchFrames& frames, const AnalysisSignal& signal, const NoteWindows& w, const std::vector<Onset>& onsets);
} // namespace vt::audionotes
