#pragma once

#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioOnsets.h"
#include "analysis/AudioPitchTrack.h"

#include <vector>

// A key bowed or sung again whose new stroke starts its sound over the way the note began.
namespace vt::audionotes
{
/** Splits each note (500 ms or longer) where the level dips 3 dB or more, climbs back to within
    6 dB of where it fell from, and the sound that climbs out of the dip runs the course the
    note ran just after its start. In short spectra (46 ms windows, a step each 10 ms) the first
    eight partials of the note's key are followed, in decibels, for 250 ms from the dip's bottom
    and from the note's start; each partial is measured against its own mean over that time (and
    held no more than 30 dB under where it ends), and the two courses correlate 0.65 or more at
    their best alignment (the start within 80 ms before to 40 ms after, or to 100 ms after where
    the note swells in slowly, its level 10 dB or more over its lowest of the first 100 ms where
    it stands 200 ms in; the dip within 20 ms), or
    0.55 or more where the level falls 8 dB or more into the dip and the start's best course is
    not the earliest sought; and a tenth or more of the dip's course is its partials moving
    apart, not one swell common to them all (a breath), the partials the tone does not sound
    (40 dB or more under its loudest, a square's even ones) left out, unless an onset within
    50 ms of the bottom stands 20 times over the flux around it (a click across the spectrum,
    which fills them too); and, where the courses correlate under 0.65, the short level (12 ms)
    falls no more than 6 dB further into the dip than the loudness, or such an onset marks it (a
    patch's detuned voices cancelling for a moment plunge the short level, where a player's gap
    empties both alike); and, in a dip under 8 dB, whatever the courses, the short level falls
    less than 3.5 dB further than the loudness, or an onset 3 times over the flux around it marks
    it. An ensemble's beat is its sustained
    sound wobbling, not its beginning again. The cut lies where the two courses' best alignment
    places the new stroke's start (just before the dip's bottom where the note's start gives no
    measure), reckoned from where the note's key began to climb where a slow note was heard
    only partway up that climb; the new stroke lasts 200 ms or more.
    No dip of 17 dB or less is split that falls on a steady beat with two others (each 400 ms or
    less after the one before, the two spaces within 15 ms of each other; on a beat slower than
    270 ms, a fourth dip of 17 dB or less, as deep or not, holds it on, or two detuned layers
    beat: three quarters or more of each dip's course is its partials moving apart, and the
    key's second partial repeats half a beat on more closely than its first), each within 2 dB as
    deep and correlating with the start no more than 0.1 less, unless such an onset marks it: a
    patch's tremolo repeats its dip, each climbing out the way the note began, and may deepen as
    the key is held. Nor, where such a beat stands anywhere in the take, one that lies a beat
    (within 15 ms) from such a twin in its note, or a beat (within 30 ms) after the start of its
    note or of the stroke cut before it: a note too short for three dips keeps the patch's beat,
    begun again with each key. Two detuned layers' beat is scaled to the note's key (their
    detuning is a share of the pitch), for a dip whose partials move apart as its twin's do. Nor, within
    250 ms of the note's start (or of the stroke cut before it), one whose courses correlate
    under 0.75 where no onset 3 times over the flux around it marks it: a soft pad's attack
    giving way to its swell. Nor, in a note that does not swell in slowly, one whose courses
    correlate under 0.75 where three quarters or more of the dip's course is its partials moving
    apart, unless an onset 3 times over the flux around it marks it: a patch's formant or filter
    swinging away and back; in a note that swells in slowly, the same where the short level also
    falls 2.5 dB or more further into the dip than the loudness (a voice's formant sweeping its
    layers apart cancels them for a moment; a slow string section bowed again builds its partials
    up apart, as its note began, and fills its gap). Nor one that falls evenly spaced with two of
    the note's other dips 150 ms or less apart (within 15 ms), no deeper than the deeper of them,
    where no such onset marks it: the sound's own flutter. Nor, in a note that began with a
    sharp onset, one under 18 dB that the level sinks into and swells out of over 85 ms or more
    each way (from and to within 3 dB of its loudest on that side) where no onset 3.5 times over
    the flux around it marks its climb: a lead's own slow swing, where the key struck again
    would attack as quickly as it began.
    Never splits: a dip that every partial the tone sounds sinks into and climbs out of together
    with no sharp onset (an ensemble's beat, a patch's own level modulation, a sample's loop, a
    square lead's smooth dip, its even partials missing), however deep; a dip of a ripple that
    repeats on a steady beat about as deep and as like the note's start (a patch's tremolo, its
    partials dipping apart) with no sharp onset, in its note or on the beat the take shows; a
    pad's attack giving way to its swell in its first 250 ms; a formant or filter swinging away
    and back, its partials moving apart, that climbs out only nearly as the note began; a trough
    of two detuned voices beating that the short level plunges into, where the courses only
    nearly agree or the dip is under 8 dB; two detuned layers' slow beat; a sharply struck
    lead's slow swing; a dip in a note that began with a sharp onset (5 times the flux around
    it: struck, plucked or tongued) where no onset as strong as a restrike's marks it; a dip under 3 dB or one the level does not climb back from; a note under 500 ms; a
    stroke that would last under 200 ms. `onsets` are the take's onsets. */
void splitStrokesStartedOver (std::vector<FoundNote>& notes, const PitchFrames& frames, const AnalysisSignal& signal, const std::vector<Onset>& onsets);
} // namespace vt::audionotes
