#pragma once

#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioOnsets.h"
#include "analysis/AudioPitchTrack.h"

#include <vector>

// A note's release, split from it where its pitch moves as it dies away.
namespace vt::audionotes
{
/** Drops each note that starts where the note before it stops, never sounds within `below`
    of that note's loudest, is struck at no onset (none as strong as a restrike's within its
    first moment), and only fades from its first moment on (up to where the loudness of its
    last moments already hears the attack of what follows): the note before's release, cut off
    where something moved its pitch (a wheel let go, a sample's tail), which no one played.
    `onsets` are the take's onsets.
    Never drops: a note that comes within `below` of the note before's loudest; one struck at
    an onset (a key plucked or struck softly after a loud one, which only fades too); one that
    swells again before its end; one after a gap. */
void dropFadingTails (std::vector<FoundNote>& notes, const PitchFrames& frames, const std::vector<Onset>& onsets);

/** Joins to the note before each note that starts where it stops, at its key, and never sounds
    within 9 dB of its loudest: that note's release, cut off where the tracker faltered as it
    died away, which fades back up (a sample's loop, a voice's beating) and so is no plain fade.
    Never joins: a note at another key; one after a gap; one that comes within 9 dB of the note
    before's loudest. */
void joinQuietTails (std::vector<FoundNote>& notes, double secondsPerFrame);

/** Joins to the note before each note that starts where it stops, at its key, and whose sound
    only falls on from where that note left off: quieter over its first moment than the note
    before over its last, never louder again, and struck at no onset. Such a note read an octave
    under the note before is dropped. It is the note before's release, however loud, cut off
    where the tracker lost the key for a moment or heard a lower layer ringing on as the key's
    layer died away. A key bowed again climbs out of where it is cut; one struck again at the
    same loudness stands out in the onsets.
    Never joins: a note struck at an onset (a key struck again at the same loudness); one louder
    over its first moment than the note before over its last; one that climbs again (a key bowed
    again); a note at another key (other than an octave under). */
void joinFallingReleases (std::vector<FoundNote>& notes, const PitchFrames& frames, const std::vector<Onset>& onsets);
} // namespace vt::audionotes
