#pragma once

#include "model/NoteData.h"

#include <vector>

/** Detune offsets in semitones for n voices spread over ±detune, ascending;
    none for fewer than two voices. Odd counts hold an exact 0 in the middle. */
std::vector<double> unisonDetuneOffsets (int voices, double detune);

namespace vt::unison
{
/** The Detune value after switching its unit: semitones to cents x100, cents
    to semitones /100, clamped to the new range (0..1200 c, 0..12 st); the same
    unit leaves the value alone. */
double convertDetuneUnit (double value, bool wasCents, bool toCents);

/** The voices of a detuned unison: copies of the source, each following its
    pitch curve moved by one offset, scaled over the note by the depth envelope
    (0..1). No voices for fewer than two or a detune below 0.0001 semitones. */
std::vector<NoteData> buildVoices (const NoteData& source, int voices, double detune,
                                   const std::vector<PitchPoint>& envelope);
} // namespace vt::unison
