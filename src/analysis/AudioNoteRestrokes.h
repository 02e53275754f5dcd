#pragma once

#include "analysis/AudioNoteWindows.h"
#include "analysis/AudioOnsets.h"
#include "analysis/AudioPitchTrack.h"

#include <vector>

// A key played again at its pitch after a short gap: the sound falls and rises again.
namespace vt::audionotes
{
/** Where inside the voiced run [first, end) of the tracked pitch `p` a note is played again
    at the pitch it held (a wind or brass note re-tongued after a gap the tracker bridged): the
    sound falls 6 dB and more below the level on both sides and climbs back, quickly both ways
    (a fall may take the 150 ms of a release where the sound comes back about as loud), at one
    pitch, with an onset as it climbs, and the harmonics carrying the note fall into the
    gap together. Out of a gap of 9 dB an onset a little above the flux around it will do, and
    the sound may sink into it and climb out of it slowly where it comes back about as loud,
    with a sharp onset, where it is cut. A note that died away all through its length (a
    sampled whistle's or flute's) may fall into the gap slowly where the short level sinks 12 dB
    under both sides and climbs back quickly, about as loud, with an onset. A pipe's or a reed's
    speech, building up after the level has climbed, may strike its onset 30 ms after the
    climb where the sound holds on at the key before. A level that sinks and swells slowly (an
    ensemble's beat, a sample's own swell), climbs back with no attack, or a breath (a steady
    sound fading out and back in to the level it left) is no new stroke, nor is a trough of the
    tone's own tremolo (one of a steady series), nor one of its uneven swing (a trough with a
    twin about as deep within 600 ms, climbed out of no sharper than 1.5 times the twin's climb,
    with no jolt of the spectrum in it, where the key was not held steady for 300 ms before it,
    and the gap shallower than 18 dB); nor, where no sharp onset (5 times the flux
    around it) marks the climb and the gap is shallower than 18 dB, is a sink slower than a
    release out of which the sound settles under the level it left (a patch's swell after its
    attack), nor a trough where the short level sinks 6 dB further than the loudness (a
    patch's detuned voices beating and cancelling for a moment, where a player's gap empties
    both alike) that has a twin about as deep within 600 ms or that the loudness sank into over
    more than 60 ms (a slow beat's one trough in a note), nor a dip in a tone whose key was not
    held steady for 300 ms before it that shows no stroke: no onset as sharp as a jump, no jolt
    of the spectrum and shallower than 18 dB (a swinging lead's own dip), nor, whatever the key
    did before it, a trough shallower than 18 dB climbed out of with no onset 3.5 times over the
    flux around it that the sound sank into and swelled out of over 85 ms or more each way (a
    patch's slow tremolo or a sample's loop, in a note too short to show a steady series), nor
    a dip shallower than 18 dB within 100 ms of where the sound began with no sharp onset (a
    patch's attack overshooting the level it holds). It must never cut a held note where the
    level only dips with no stroke's evidence, nor let those rules drop a key played again out
    of a gap the sound stopped in or with a sharp attack. Each is the frame where the new note's level rises
    from the gap. Where `bottoms` is given, it receives for each the gap's bottom where the
    sound fell into it and climbed out quickly with no sharper attack soon after (the new
    note, overtaking the release of the one before, sounds from there), or -1.
    Never cuts at a dip alone: a level that sinks and climbs back with no onset, however deep; a
    tremolo's steady series of dips; a tone's uneven swing, each trough climbed out of alike; a
    breath; a gap where the pitch changes; a trough sunk into and climbed out of slowly with no
    clear onset. Never lets the swing's rules drop a key played again at a steady
    pace (its twin a stroke too): the jolt of a new breath, a key held steady before the gap, a
    quick fall or climb, a jump's onset or a gap of 18 dB keeps its cut. */
std::vector<int> restrokes (const PitchFrames& frames, const std::vector<double>& p, int first, int end, const NoteWindows& w,
                            const AnalysisSignal& signal, const std::vector<Onset>& onsets, std::vector<int>* bottoms = nullptr);

/** Where inside the voiced run [first, end) a note is played again at the pitch it held with
    a voiceless moment between (a gap the tracker bridged, a breathy attack): the voicing falls
    below a quarter where a clear pitch sounds on both sides, the same, the level dips 6 dB and
    comes back about as loud as it was, with a sharp onset; or, where a room fills the gap, the
    level dips 4 dB and climbs back to within 4.4 dB of the level after while still voiceless (a
    soft attack's noise, which sounds before its pitch) into a pitch that then holds for 180 ms,
    and the stroke starts where the pitch was lost. A breath (a steady sound fading out and back in to the level it left) is no new
    stroke. Each is the frame where the new note's level rises.
    Never: a breath; a voiceless moment with no sharp onset (or, where a room fills it, with the
    level not climbing back while still voiceless); a gap between two pitches. */
std::vector<int> voicelessRestrokes (const PitchFrames& frames, const std::vector<double>& p, int first, int end, const NoteWindows& w,
                                     const std::vector<Onset>& onsets);
} // namespace vt::audionotes
