#pragma once

#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioPitchTrack.h"

#include <vector>

// A new key's partials rising out of the ringing of the note before, where the tracker stayed.
namespace vt::audionotes
{
/** Splits each note (250 ms or longer, keyed at MIDI 55 or above) in which the series of
    partials of another key within a fifth of it rises while the tracked pitch holds on to the
    note or falls silent (a sung or bowed entry swelling in under the reverb of the note before).
    Short spectra (90 ms windows, a step each 23 ms) measure, for each other key, the mean of its
    first four partials that lie clear of the note's own series (at least two of them, its
    lowest among them) against the mean of the note's partials that lie clear of that key's.
    The key that stands over the note's own the most is weighed, unless its lowest partial sounds
    20 dB or more under the one at twice its pitch: then the key an octave up is weighed in its
    place where it is one of the keys measured, and none where it is not (a key an octave under
    the one swelling in takes that key's partials for its second and fourth, and may stand over
    a note whose octave partial it shares and so leaves out).
    The search runs through the note and on into the unvoiced gap after it (up to 800 ms, not
    past the next note). A key is heard where its partials outweigh the note's for 120 ms or
    more, no fainter than 30 dB under the spectrum's strongest peak, after the balance of the two
    climbed 10 dB or more from its lowest in the note and the key's own partials rose 10 dB or
    more over the loudest they sounded in the note's first 70 ms; and only where every tracked
    pitch from the climb on lies within half a semitone of the note's key, of the new one, or of
    the period the two share where their frequencies stand in a ratio of small whole numbers (a
    fifth's 3:2: with both sounding, the tracker may hear the period under both); a bend or a
    glide moves the partials themselves. The note is cut where the balance climbed a
    quarter of the way (in decibels); the piece after it, which runs on to where the new key
    stops outweighing the note if that lies in the gap, is the new key's, and is searched in turn
    for the key after it.
    Never splits: a note under 250 ms or below MIDI 55; where the tracked pitch bends or glides (the
    partials move); where another key outweighs the note for less than 120 ms, or 30 dB under the
    strongest peak; where the balance did not climb 10 dB (a key that sounded from the start). */
void splitRisingSeries (std::vector<FoundNote>& notes, const PitchFrames& frames, const AnalysisSignal& signal);
} // namespace vt::audionotes
