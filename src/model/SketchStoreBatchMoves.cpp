/*
 * Applies one gesture to many notes as a single edit: each public call takes the edit lock once,
 * writes the targets in list order and marks the store changed at most once. A target whose id
 * matches no note is skipped, and a batch that matches nothing leaves the store unmarked. Pitches
 * and starts are bounded here, while a resize length goes to resizeNoteDataLocked as given.
 */
#include "model/SketchStore.h"

#include "model/LfoAnchors.h"
#include "model/NoteIdTable.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

void SketchStore::moveNotes (const std::vector<NoteMoveTarget>& targets)
{
    const EditLock lock (*this);
    if (moveNotesLocked (targets))
        markChangedLocked();
}

// The caller holds the edit lock and marks the change when this returns true, which means a target
// matched, not that a value differs.
bool SketchStore::moveNotesLocked (const std::vector<NoteMoveTarget>& targets)
{
    // Many targets: one pass over the notes finds the first note of each target's id (as
    // findNoteLocked does), in a table of the targets' ids only.
    std::unordered_map<int, NoteData*> byId;
    if (targets.size() > 16)
        byId = vt::firstNotesOfTargets (editNotesLocked(), targets);
    const auto find = [this, &byId] (int id) -> NoteData* {
        // An empty table means a short batch or no match at all; the scan answers correctly in
        // both cases.
        if (byId.empty())
            return findNoteLocked (id);
        const auto it = byId.find (id);
        return it == byId.end() ? nullptr : it->second;
    };
    bool any = false;
    for (const auto& m : targets)
        if (auto* n = find (m.id))
        {
            n->nn = std::clamp (m.pitch, 0, 127);
            n->start = m.start > 0.0 && std::isfinite (m.start) ? m.start : 0.0;
            if (std::isfinite (m.curveOffset) && std::abs (m.curveOffset) > 1.0e-9)
            {
                // With an offset of 2.0, a note without a curve ends up with two points of value
                // 2.0, at times 0 and 1.
                if (n->PP.empty())
                    n->PP = { PitchPoint (0.0, 0.0), PitchPoint (1.0, 0.0) };
                for (auto& p : n->PP)
                    p.value += m.curveOffset;
            }
            any = true;
        }
    return any;
}

void SketchStore::resizeNotes (const std::vector<NoteSpanTarget>& targets)
{
    const EditLock lock (*this);
    bool any = false;
    for (const auto& t : targets)
        if (auto* n = findNoteLocked (t.id))
        {
            resizeNoteDataLocked (*n, t.length);
            any = true;
        }
    if (any)
        markChangedLocked();
}

void SketchStore::reshapeNotes (const std::vector<NoteShapeTarget>& targets)
{
    const EditLock lock (*this);
    bool any = false;
    for (const auto& t : targets)
        if (auto* n = findNoteLocked (t.id))
        {
            n->nn = std::clamp (t.pitch, 0, 127);
            n->start = t.start > 0.0 && std::isfinite (t.start) ? t.start : 0.0;
            // A length that is zero, negative, NaN or infinite becomes 1/64.
            n->len = std::isfinite (t.length) ? std::max (t.length, 1.0 / 64.0) : 1.0 / 64.0;
            if (t.setCurve)
            {
                n->PP.clear();
                for (const auto& p : t.curve)
                    if (std::isfinite (p.t) && std::isfinite (p.value))
                        n->PP.push_back (p);
                std::stable_sort (n->PP.begin(), n->PP.end(), [] (const PitchPoint& a, const PitchPoint& b) { return a.t < b.t; });
                // Anchors are indices into PP, so this has to follow the refill, when the new size
                // is known.
                vt::anchors::clearInvalid (n->LFO, n->PP.size());
            }
            any = true;
        }
    if (any)
        markChangedLocked();
}
