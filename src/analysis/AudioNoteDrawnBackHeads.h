#pragma once

#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioPitchTrack.h"

#include <vector>

// A note drawn back over a stretch the tracker never voiced, where another key sounded.
namespace vt::audionotes
{
/** Splits off the head of each note from G3 up whose start lies 100 to 350 ms before its first
    tracked pitch, where a key a semitone from the note's own sounds there instead: its second
    and third partials, which lie far enough from the note's own for short windows to tell them
    apart, stand 8 dB or more above the note's own on average over the head, and it is not the
    note before ringing on (at its key, or an octave or two over it where it was read low). A slow section's short detached stroke barely builds up
    before the next comes in, and the tracker finds no period in it; the next stroke's start,
    placed where harmonics rose, reaches back over it. The head becomes a note of its own at that
    key, and the note starts at its tracked pitch.
    Never splits: a head of a note below G3, or one under 100 ms or over 350 ms; a head where the
    note's own key sounds as loud; a head that is the note before ringing on, at its key or read an
    octave or two low. */
void splitDrawnBackHeads (std::vector<FoundNote>& notes, const PitchFrames& frames, const AnalysisSignal& signal);
} // namespace vt::audionotes
