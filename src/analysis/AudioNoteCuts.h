#pragma once

#include "analysis/AudioNoteWindows.h"
#include "analysis/AudioOnsets.h"
#include "analysis/AudioPitchTrack.h"

#include <vector>

// Where a voiced run is cut into notes: at quick moves from one held pitch to another, and
// where the note is struck again.
namespace vt::audionotes
{
/** Where a run reaches a held pitch far from the note so far, and stays near it: quickly (a
    new note, cut where the pitch passes halfway) or gliding (one note bending, whose key is
    the pitch it glided from). */
struct PitchChange
{
    int frame = 0;
    bool cut = false;
    double from = 0.0;
};

/** The changes of pitch in the run [first, end) of `p`, in order. `mean` is scratch space as
    long as `p`; only [first, end) of it is written.
    Never: a change for a vibrato (its pitch never holds still away from the centre long enough),
    nor for a move under 0.7 semitones; never a cut for a glide or a bend that takes longer than a
    quick move (it is a change without a cut, the note keeping the key it glided from). */
std::vector<PitchChange> pitchChanges (const std::vector<double>& p, std::vector<double>& mean, int first, int end, const NoteWindows& w,
                                      double secondsPerFrame, const std::vector<Onset>& onsets);

/** A glide of a key's step (about a semitone to a minor third) between held pitches is one note
    bending, or two notes where a legato change of key swells in under the key before, still
    ringing (an ensemble's slow attack under reverb): the tracked pitch then moves through the
    blend of the two. Where, over the middle half of the glide, the harmonics of the pitch
    between sound fainter than those of one of the two keys (a bend carries its harmonics along
    through the pitch between), the change becomes a cut: where the pitch starts to leave the
    key before if the next key already sounds about as loud there, else where the pitch passes
    halfway.
    Never cuts: a bend whose harmonics move along through the pitch between; a glide narrower than
    about a semitone or wider than a minor third. */
void cutBlendedGlides (std::vector<PitchChange>& changes, const std::vector<double>& p, int first, int end, const NoteWindows& w,
                       const PitchFrames& frames, const AnalysisSignal& signal);

/** Onsets inside a run where the note is struck again: strong, and the loudness rises, the
    sound pauses for a moment, or a pluck clicks at the top of the spectrum.
    Never: an onset where the loudness neither rises nor pauses and no click tops the spectrum (a
    consonant, a beat's flux over a held tone); a rise at one pitch with only a soft onset (under
    a jump's) and nothing sharp (a lead's own swell). */
std::vector<int> restrikes (const PitchFrames& frames, const std::vector<Onset>& onsets, int first, int end, const NoteWindows& w,
                           const AnalysisSignal& signal);
} // namespace vt::audionotes
