#include "model/CurveEvaluation.h"
#include "model/NoteSplit.h"
#include "model/SketchStore.h"

#include <algorithm>
#include <cmath>

bool SketchStore::rebasePitchOnCurveStart (int id)
{
    const std::lock_guard lock (mutex);
    auto* n = findNoteLocked (id);
    if (n == nullptr || n->PP.empty())
        return false;

    const double startValue = evaluatePitchCurve (n->PP, 0.0);
    if (! std::isfinite (startValue) || std::abs (startValue) > 1000.0)
        return false;
    const int k = static_cast<int> (std::round (startValue));
    if (k == 0 || n->nn + k < 0 || n->nn + k > 127)
        return false;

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
    const std::lock_guard lock (mutex);
    auto& notes = editNotesLocked();
    const auto it = std::find_if (notes.begin(), notes.end(), [id] (const NoteData& n) { return n.id == id; });
    if (it == notes.end())
        return { -1, -1 };

    auto halves = vt::splitNote (*it, beat);
    if (! halves)
        return { -1, -1 };

    auto& [a, b] = *halves;
    const int idA = assignNewIdLocked (a);
    const int idB = assignNewIdLocked (b);
    notes.erase (it);
    notes.push_back (std::move (a));
    notes.push_back (std::move (b));
    markChangedLocked();
    return { idA, idB };
}
