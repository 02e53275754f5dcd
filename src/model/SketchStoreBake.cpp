#include "model/ChopBake.h"
#include "model/LfoAnchors.h"
#include "model/SketchStore.h"

#include <algorithm>

void SketchStore::bakePitchLfo (int id, int segmentIndex)
{
    const EditLock lock (*this);
    auto* n = findNoteLocked (id);
    if (n == nullptr || segmentIndex < 0 || static_cast<std::size_t> (segmentIndex) >= n->LFO.size())
        return;

    const auto segIt = n->LFO.begin() + segmentIndex;
    if (! segIt->GP.empty())
    {
        const double t0 = segIt->t0, t1 = segIt->t1;
        std::vector<PitchPoint> baked;
        baked.reserve (n->PP.size() + segIt->GP.size());
        for (const auto& p : n->PP)
            if (p.t < t0 - 0.0001)
                baked.push_back (p);
        baked.insert (baked.end(), segIt->GP.begin(), segIt->GP.end());
        for (const auto& p : n->PP)
            if (p.t > t1 + 0.0001)
                baked.push_back (p);
        std::sort (baked.begin(), baked.end(), [] (const PitchPoint& a, const PitchPoint& b) { return a.t < b.t; });
        n->PP = std::move (baked);
    }
    n->LFO.erase (segIt);
    // The other segments keep their anchors; those past the new curve mean none.
    vt::anchors::clearInvalid (n->LFO, n->PP.size());
    markChangedLocked();
}

void SketchStore::clearChop (int id)
{
    const EditLock lock (*this);
    if (auto* n = findNoteLocked (id))
    {
        n->chopOn = false;
        n->Chop = NoteChop {};
        markChangedLocked();
    }
}

std::set<int> SketchStore::bakeChop (int id)
{
    const auto source = findNote (id);
    if (! source || ! source->chopOn)
        return {};

    // Built without the lock: resampling a long note is the slow part.
    auto pieces = vt::makeChopBakePieces (*source);

    // Nothing to put in the note's place: keep the note rather than delete it
    // while reporting that nothing was baked.
    if (pieces.empty())
        return {};

    std::set<int> ids;
    const EditLock lock (*this);
    for (auto& p : pieces)
        ids.insert (assignNewIdLocked (p));
    auto& notes = editNotesLocked();
    std::erase_if (notes, [id] (const NoteData& n) { return n.id == id; });
    notes.insert (notes.end(), std::make_move_iterator (pieces.begin()), std::make_move_iterator (pieces.end()));
    markChangedLocked();
    return ids;
}
