#pragma once

#include "generators/Tuning.h"

#include <set>

class SketchStore;

// Retunes the notes whose id is in the set: every pitch point is moved to the
// tuned pitch of its nearest semitone, and a note without points gets a flat
// two-point curve at its tuned offset. With fixedRoot false a root-dependent
// tuning finds each chord's root itself. Each write is its own locked store
// operation; no undo snapshot is pushed (the caller pushes one first).
void applyTuning (SketchStore& store, const std::set<int>& noteIds, const Tuning& tuning, bool fixedRoot, int root,
                  double referenceHz);
