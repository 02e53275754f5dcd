#pragma once

#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioPitchTrack.h"

#include <cstddef>
#include <functional>
#include <vector>

// A new key a fifth under the octave, or a third over or a fourth under the note, still ringing
// before it, read at the period the two share.
namespace vt::audionotes
{
/** Where a key comes in a fifth under a note still ringing (a leap up an octave and a step down
    a fifth on strings), the tracker may hear the period the two share: an octave under the
    ringing note's lower octave, two octaves under the ringing note. Relative to that period the
    ringing note sounds partials 2 or 4 and up, the new key partials 3, 6, 9 and up, and nothing
    sounds at the period itself. A key coming in a major third over a note still ringing shares
    the period two octaves under that note too: the ringing note sounds partials 4 and 8, the new
    key partials 5 and 10. The tracker often loses the period for a while where the two beat
    before it settles on the one they share.
    Each note of 120 ms or more that follows a note before it (within 250 ms) at 12 or 24
    semitones above it is weighed in short spectra over the note (90 ms windows, a step each
    23 ms). It moves up to the key at 3 times its pitch where the partial there is the strongest
    of the lowest six on the mean, the note's own lowest partial sounds 20 dB or more under it and
    the partial at twice its pitch 12 dB or more under it (a rank a fifth up over an organ's key
    sounds that key's own rank loud at twice the period); under a note 24 semitones above, it
    moves up to the key at 5 times its pitch where the partial there sounds with its own lowest
    20 dB or more under it, the partials at twice and three times its pitch 12 dB or more under
    it, the one at six times no louder, and the ringing note's (4 times) no more than 12 dB over
    it; or, where the ringing note still sounds loud over a key a fourth under it (3 times its
    pitch, two octaves and a fifth over it), up to that key where the partial at 3 times its pitch
    sounds with its own lowest 20 dB or more under it, the one at twice its pitch 12 dB or more
    under it, the one at five times (neither key's) 12 dB or more under it, and the ringing
    note's (4 times) no more than 12 dB under it nor 20 dB over it. None moves where the note
    after it (within 250 ms) is that key (the stretch is that note's start, where no key came
    back), or the note just before the ringing one (within 250 ms) was (it rings on under both),
    or that partial sounded, on the mean, less than 6 dB under its mean in the note in the window
    that ends where the note starts, or where the note before ends if that is earlier (a key
    ringing on from earlier under both, as a pad's release does, is no key coming in).
    The tracker may go on hearing the period as the key under the fifth (twice the period) comes
    back: where the partial at twice the pitch outweighs the one at three times it for 120 ms or
    more after climbing 10 dB or more over its floor in the note, the note is weighed up to there
    only, and cut where that partial climbed a quarter of the way (in decibels, neither piece
    shorter than 60 ms); the piece after it moves up an octave, to that key, and
    `inserted (i)` is called for it (note i).
    Never moves: a note whose own lowest partial sounds (a low key played under the ringing note); a
    note followed by that key; a key already sounding before the note starts (a release ringing on
    under both); a note that follows no ringing note an octave or two above it. */
void hearKeysAtCommonPeriods (std::vector<FoundNote>& notes, const AnalysisSignal& signal, const std::function<void (std::size_t)>& inserted = {});
} // namespace vt::audionotes
