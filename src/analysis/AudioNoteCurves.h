#pragma once

#include "analysis/AudioNoteConversion.h"
#include "analysis/AudioPitchTrack.h"

#include <optional>
#include <vector>

// The pitch curves of the notes Convert found: each held to its own note from start to end.
namespace vt::audionotes
{
/** The median of the values (0 for none). */
double medianOf (std::vector<double> values);

/** A note's key: the pitch it started from where it glides, the median of its pitch otherwise. */
double keyOf (const FoundNote& note);

/** Moves a note's tracked pitch and its key (where it has one) by `semitones`: the note read an
    octave or two off its key. */
void moveNote (FoundNote& note, double semitones);

/** A note's loudness (its loudest frame) and voicing (the mean over its frames), read from the
    tracker's frames at the note's tracked times: a piece cut from a note, or made of several. */
void measureFromFrames (FoundNote& note, const PitchFrames& frames);

/** Moves `from`'s frames into `into`, before or after its own as `from` starts before or after
    it, keeping `into`'s key: a piece cut off from a note joined back into it. */
void absorbNote (FoundNote& into, const FoundNote& from);

/** Cuts `note` at `cut`: it keeps its frames before `cut` and ends there, and the piece from
    `cut` on (its frames and end, the note's other fields as they were) is returned. Where
    either side would hold no frame, nothing is cut and nothing is returned. */
std::optional<FoundNote> splitNoteAt (FoundNote& note, double cut);

/** Drops each note's frames outside it, and where it touches a neighbour (closer than
    `touching` seconds) the frames within `edge` seconds of that edge still at the neighbour's
    pitch or on the way.
    Never drops: a frame inside a note at an edge no neighbour touches (the first note's head,
    the last one's tail, an edge beside a gap); a frame within 0.4 semitones of the note's key,
    nor any frame beyond it from that edge; a frame `edge` or more into the note. It never leaves
    a note without a frame. */
void trimCurves (std::vector<FoundNote>& notes, double edge, double touching);

/** Drops a note's unsure attack frames (within `edgeFrames` of its start), takes a short median
    over its frames, and starts a curve first tracked late (later than `riseFrames`) from the
    note's own pitch.
    Never drops: a first frame already sounding at 35 % of the loudest level just after it, nor
    any frame after that one; a frame `edgeFrames` or more into the curve; nor every frame.
    Never moves: a frame amid five that hold or move one way (a glide or a bend stays as tracked
    away from the curve's first and last two frames); only a spike of one or two frames goes.
    Never adds a frame to a curve first tracked within `riseFrames` of the note's start. */
void steadyCurves (std::vector<FoundNote>& notes, const PitchFrames& frames, int edgeFrames, int riseFrames);

/** Holds each note's pitch over its first or last frames where they read an octave, a twelfth
    or a double octave off it and jump to it (a glide between stays).
    Never holds: a glide between (a head gliding up, a tail falling); an edge a fourth, a fifth or
    any interval other than an octave, a twelfth or a double octave off. */
void holdOctaveEdges (std::vector<FoundNote>& notes);
} // namespace vt::audionotes
