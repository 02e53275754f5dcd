/*
 * Moves whole semitones from a pitch curve into the note number, and splits a note in two. Both
 * methods work under an EditLock and leave the note untouched when the edit does not apply.
 */
#include "model/CurveEvaluation.h"
#include "model/NoteSplit.h"
#include "model/SketchStore.h"

#include <algorithm>
#include <cmath>

bool SketchStore::rebasePitchOnCurveStart (int id)
{
    const EditLock lock (*this);
    // Decided on the note as it is, so the usual case (nothing to move) copies nothing.
    const auto* shown = findNoteToReadLocked (id);
    if (shown == nullptr || shown->PP.empty())
        return false;

    const double startValue = evaluatePitchCurve (shown->PP, 0.0);
    if (! std::isfinite (startValue) || std::abs (startValue) > 1000.0)
        return false;
    // Note 60 with a curve starting at 2.4 gives k = 2: the note becomes 62 and the curve starts
    // at 0.4, so the sounding pitch stays the same.
    const int k = static_cast<int> (std::round (startValue));
    if (k == 0 || shown->nn + k < 0 || shown->nn + k > 127)
        return false;

    auto* n = findNoteLocked (id);
    n->nn += k;
    for (auto& p : n->PP)
        p.value -= k;
    for (auto& seg : n->LFO)
    {
        seg.p0 -= k;
        seg.p1 -= k;
        for (auto& g : seg.GP)
            g.value -= k;
    }
    markChangedLocked();
    return true;
}

std::pair<int, int> SketchStore::splitNoteAt (int id, double beat)
{
    const EditLock lock (*this);
    auto& notes = editNotesLocked();
    const auto it = std::find_if (notes.begin(), notes.end(), [id] (const NoteData& n) { return n.id == id; });
    if (it == notes.end())
        return { -1, -1 };

    auto halves = vt::splitNote (*it, beat);
    if (! halves)
        return { -1, -1 };

    auto& [a, b] = *halves;
    // Both halves get new ids, so the old id no longer finds a note.
    const int idA = assignNewIdLocked (a);
    const int idB = assignNewIdLocked (b);
    notes.erase (it);
    notes.push_back (std::move (a));
    notes.push_back (std::move (b));
    markChangedLocked();
    return { idA, idB };
}
