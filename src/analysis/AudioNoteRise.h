#pragma once

#include "analysis/AudioPitchTrack.h"

// Where a slowly swelling note starts: its own harmonics leave their floor.
namespace vt::audionotes
{
/** A sung or bowed note can swell for a few hundred milliseconds before its pitch is found at
    `at`, and the voices of an ensemble beat through that swell, so its level dips and rises
    again. Looking back from `at` (no further than `from`), this follows the note's own
    harmonics (for `pitch`, leaving out those it shares with `before`, the note sounding before
    it, or 0) over their short-term envelope, to where they were still near the floor they
    rose from, and returns the frame where they left it. It stops where the tracked pitch holds
    another note (neither `pitch` nor `before`, nor an octave or a twelfth from them). Where the
    harmonics never sank to a floor (they sounded all along), it returns `at`. A slow swell out
    of a floor far below its peak (80 ms or more from where it shows to half that peak) shows
    late, at a twentieth of the peak: its climb is followed back, while each frame back is a
    decibel quieter, to three times the floor. With `climbFromFloor`, a climb that runs that
    steadily from within 3.5 dB of the floor up through three times the floor is followed back
    to where it began. The envelope's peak is taken over [at, until).
    Never goes back: past `from`; over frames where the tracker holds another note; for a note whose
    harmonics sounded all along (no floor). */
int ownRiseFrame (const AnalysisSignal& signal, const PitchFrames& frames, int from, int at, int until, double before, double pitch, bool climbFromFloor = false);

/** `start` moved later to just after the last silent frame (40 dB below the recording's
    loudest level) before `at`: a start drawn back along a rising slope stops where the sound
    begins.
    Never moves a start earlier, nor past `at`. */
int afterSilence (const PitchFrames& frames, int start, int at);
} // namespace vt::audionotes
