#pragma once

#include "model/NoteData.h"
#include "generators/Tuning.h"
#include "generators/TuningRoots.h"

#include <set>
#include <utility>
#include <vector>

namespace vt::tune
{
/** One write of a tuning: a note without points gets a flat curve at `value`,
    a point of a note is moved to (`time`, `value`). The Tune dialog's preview
    lists these rows and Apply writes them, so the two never disagree. */
struct TuneRow
{
    int noteId = 0;
    int pointIndex = -1; ///< -1: a note without points
    double beat = 0.0;   ///< where it sounds: the note's start, or the point's beat
    int pitch = 0;       ///< the semitone that is tuned
    int root = 0;        ///< the pitch class the tuning counts from there
    double cents = 0.0;  ///< the tuning's offset for that semitone
    int cluster = -1;    ///< with an automatic root, the chord whose root a note without points took
    double time = 0.0;   ///< the written point's time in the note (0..1)
    double value = 0.0;  ///< the written point's value in semitones above the note's pitch
};

struct TunePlan
{
    bool autoRoot = false;              ///< the roots were found from the notes
    std::vector<NoteCluster> clusters;  ///< the chords, by start, when autoRoot
    std::vector<TuneRow> rows;          ///< in the notes' order, a note's points in theirs
};

/** What a tuning does to the notes: every note, or for a note named in
    `pointsAlone` only those of its points (note id, point index). With
    autoRoot and a root-dependent tuning, a note without points takes the
    root of the chord (overlapping notes) its start falls in, else of the
    nearest chord, and a point the lowest pitch sounding at its beat among
    all the notes; otherwise everything counts from `root`. Points whose
    pitch is not a number are left out, and so is everything for a tuning
    without steps. */
TunePlan planTuning (const std::vector<NoteData>& notes, const std::set<std::pair<int, int>>& pointsAlone,
                     const Tuning& tuning, bool autoRoot, int root, double referenceHz);

/** The notes as the plan leaves them, one copy for each of `notes` in their order: a tuned
    point takes its row's time and value in the curve's own order, and a note without points
    gets a flat two-point curve when its offset is not zero. Apply writes these curves and the
    Tune dialog's preview describes how they differ from the notes, so the two never disagree. */
std::vector<NoteData> tunedCopies (const std::vector<NoteData>& notes, const TunePlan& plan);
} // namespace vt::tune
