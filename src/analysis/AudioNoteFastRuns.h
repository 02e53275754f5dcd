#pragma once

#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioPitchTrack.h"

#include <vector>

// The steps of a fast run, each a note however briefly it holds.
namespace vt::audionotes
{
/** Splits each note whose pitch holds one key for 60 ms, then moves quickly (13 semitones a
    second or faster) to hold another key for 60 ms: every such hold between two moves is a
    note of its own (a fast legato run the tracker followed as one sound). Its pitch is read
    over three frames at a time, so a tracker's frame-to-frame jitter does not hide the hold.
    A step out and back to the key before counts only where the pitch then stays on that key
    as a note does (160 ms), where a vibrato swings out again. The notes are cut where the
    pitch passes halfway between the two holds; each keeps its own curve, level and voicing.
    Never splits: a glide or a bend slower than 13 semitones a second; a vibrato or a swing out and
    back that does not stay 160 ms on the key it came back to; a move of an octave or more (the
    tracker slipping to another harmonic); two holds that round to one key. */
void splitFastRuns (std::vector<FoundNote>& notes, const PitchFrames& frames);
} // namespace vt::audionotes
