#pragma once

#include "generators/Tuning.h"
#include "generators/TuningPlan.h"

#include <set>
#include <utility>
#include <vector>

class SketchStore;

// Retunes the notes whose id is in the set: every pitch point is moved to the
// tuned pitch of its nearest semitone, and a note without points gets a flat
// two-point curve at its tuned offset. With fixedRoot false a root-dependent
// tuning finds each chord's root itself. Each write is its own locked store
// operation; no undo snapshot is pushed (the caller pushes one first). Returns the ids of the
// notes whose pitch curve changed.
std::set<int> applyTuning (SketchStore& store, const std::set<int>& noteIds, const Tuning& tuning, bool fixedRoot, int root,
                           double referenceHz);

// As above over the notes of `noteIds`, of which a note named in `pointsAlone`
// (note id, point index) has only those points retuned: what vt::tune::planTuning
// plans for the notes as they are in the store now. Returns the ids of the notes
// whose pitch curve changed.
std::set<int> applyTuning (SketchStore& store, const std::set<int>& noteIds, const std::set<std::pair<int, int>>& pointsAlone,
                           const Tuning& tuning, bool autoRoot, int root, double referenceHz);

// Writes a plan made for `notes` (copies of the store's notes) into the store: the
// curves vt::tune::tunedCopies makes of them. Rows of notes that have gone, or of
// points beyond a note's curve, are skipped. Returns the ids of the notes it changed.
std::set<int> writeTuningPlan (SketchStore& store, const std::vector<NoteData>& notes, const vt::tune::TunePlan& plan);
