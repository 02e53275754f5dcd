#pragma once

#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioOnsets.h"
#include "analysis/AudioPitchTrack.h"

#include <vector>

// Where a legato change of key began under the ringing of the note before.
namespace vt::audionotes
{
/** A slow bowed or sung entry swells in under the note before, which rings on, and the tracker
    moves to the new key only once it has overtaken: the change is heard late. For each note
    that follows the one before with no gap (within 30 ms) at another key (a step up to a fifth,
    both at MIDI 55 or above), short spectra (90 ms windows, centres 11.5 ms apart) measure the
    new key's first partials that lie clear of the old key's series, back from the change for up
    to 100 ms while they keep falling (each under 90 % of the next), and on from the change for
    up to a window while they keep rising (each over 1/0.9 of the one before), as the tracker may
    follow a key still climbing. Where they climbed 15 dB or more from a foot lying further back than an abrupt change's window shows (half a window and a
    step and a half), the new key entered half a window after the foot's centre, and the change
    moves back there, leaving the note before at least 60 ms.
    Never moves: an abrupt change (its foot within half a window and a step and a half); a change
    after a gap of more than 30 ms; a step larger than a fifth, or under MIDI 55; a change that
    would leave the note before shorter than 60 ms; a change struck where the tracker heard it
    (an onset 3 times over the flux around it, `jumpRatio`, after where the entry would move to
    and no more than 30 ms after the change: what climbed before it was the note before's own
    sound). `onsets` are the take's, their frames `secondsPerFrame` apart. */
void drawBackLateEntries (std::vector<FoundNote>& notes, const AnalysisSignal& signal, const std::vector<Onset>& onsets, double secondsPerFrame);
} // namespace vt::audionotes
