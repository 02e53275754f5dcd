#pragma once

#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioPitchTrack.h"

#include <cstddef>
#include <functional>
#include <vector>

// Notes Convert found at the period two neighbouring notes share while both sound.
namespace vt::audionotes
{
/** Where one note passes into the next, both sound for a moment and their common period (an
    octave, a twelfth or two octaves below, or below a third or a fourth the fifth or sixth
    partial's) can win the pitch for a frame or twenty: a short note that low (up to
    `undertoneSeconds`, twice that two octaves and more below), hollow (its own lowest harmonic
    weak), touching the note after it belongs to that note, which sounds from its start; one
    under the note before it only, to that one. At the period both its neighbours share,
    touching both, it may last as long as the note before rings on under the slow swell of the
    note after (a pad's or a choir's release). `dropping (i, intoNext)` is called before note i
    is erased, so the caller keeps what it holds per note in step.
    Never drops: a note whose own lowest harmonic sounds (a low note played, however short); one
    longer than an overlap lasts; one at no period it shares with a neighbour (not an octave, a
    twelfth, two octaves, nor a third's or a fourth's common period below); one that touches neither
    neighbour. */
void dropUndertones (std::vector<FoundNote>& notes, double undertoneSeconds, const PitchFrames& frames, const AnalysisSignal& signal,
                     const std::function<void (std::size_t, bool)>& dropping);
} // namespace vt::audionotes
