#pragma once

#include "analysis/AudioNoteWindows.h"
#include "analysis/AudioOnsets.h"
#include "analysis/AudioPitchTrack.h"

#include <vector>

// Tracked pitch mended where it slipped to a harmonic of the note or to a period below it.
namespace vt::audionotes
{
/** Whether the onset at frame `o` plucks the note at `pitch` itself: the note's harmonics that
    its octave lacks grow across it, where a note struck an octave up over it adds only to the
    harmonics they share. */
bool strikesItself (const AnalysisSignal& signal, const PitchFrames& frames, int o, double pitch, const NoteWindows& w);

/** Where a note rings out, its lowest harmonic can fade below the next and the tracked pitch
    slips to that harmonic (an octave or a twelfth up) or to a shared period below, with no
    onset and the level going on falling: the frames of [first, end) from such a slip until the
    pitch slips back are moved back by the interval, so the ringing stays the note it is. A
    string whose fundamental is weak from the start (its pitch heard through its odd harmonics)
    slips up while still loud, its level holding, as those fade: there the harmonics of the
    note that the higher pitch lacks ring on after the slip, where a note slurred up an octave
    leaves them behind.
    Never moves: a slip that comes with an onset (a key struck at the higher pitch); one where the
    level climbs; one while the note is still loud (over a quarter of its loudest) unless the
    note's harmonics the higher pitch lacks ring on after it (a slur up an octave leaves them). */
void mendTailSlips (std::vector<double>& p, int first, int end, const PitchFrames& frames, const std::vector<Onset>& onsets, const NoteWindows& w,
                    const AnalysisSignal& signal);

/** An ensemble's detuned voices blur the waveform's repetition more the longer the lag, so the
    tracked pitch may slip to a harmonic above the note (an octave, a twelfth, two octaves) or,
    where two notes overlap, to a period they share below, for a stretch inside a held pitch.
    Such a stretch, shorter than the pitch it slipped from and joined to it with no onset
    between, is moved back by the interval where the harmonics say the note goes on: slipped
    up, the note's harmonics that the higher pitch lacks sound on as they did (a note slurred
    up leaves them behind); slipped down, the lower pitch's own harmonics are missing (a
    shared period has no fundamental of its own).
    Never moves: a stretch with an onset between it and each held pitch beside it; one lasting
    half as long as the pitch beside it or longer; a stretch slipped up where the note's own
    harmonics that the higher pitch lacks stop (a key played an octave up); a stretch slipped
    down where the lower pitch sounds harmonics of its own (a key played below). */
void mendOctaveSlips (std::vector<double>& p, int first, int end, const PitchFrames& frames, const std::vector<Onset>& onsets, const NoteWindows& w,
                      const AnalysisSignal& signal);
} // namespace vt::audionotes
