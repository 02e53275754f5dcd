/*
 * Carries out curve edits that touch several parts of a note at once: adding a point together with
 * the curve's ends, storing regenerated LFO segments, flattening the pitch curve, and baking an
 * expression segment into its curve. Input is checked for non-finite numbers before it reaches a
 * note. Regeneration only fills a segment's own generated points; the expression curve takes them
 * over when bakeExprLfo runs, which also removes the segment.
 */
#include "model/LfoAnchors.h"
#include "model/SketchStore.h"

#include <algorithm>
#include <cmath>

namespace
{
bool finitePoint (const PitchPoint& p) noexcept
{
    return std::isfinite (p.t) && std::isfinite (p.value) && std::isfinite (p.hix) && std::isfinite (p.hiy)
           && std::isfinite (p.hox) && std::isfinite (p.hoy);
}

// One bad number, even in a single point's handles, refuses the whole regeneration. The upper
// bound of index is left to writeRegenerations, which knows the list.
bool usable (const LfoRegeneration& r) noexcept
{
    return r.index >= 0 && std::isfinite (r.t0) && std::isfinite (r.t1) && std::isfinite (r.start) && std::isfinite (r.end)
           && std::all_of (r.points.begin(), r.points.end(), finitePoint);
}

/** Inserts before the first point whose t is not less than t, keeping anchors on their points. */
void insertAt (NoteData& n, PitchPoint p)
{
    // The binary search relies on PP being in time order already. A point with an equal time ends
    // up after the new one.
    const auto it = std::lower_bound (n.PP.begin(), n.PP.end(), p.t, [] (const PitchPoint& q, double x) { return q.t < x; });
    const int pos = static_cast<int> (it - n.PP.begin());
    // The shift takes the size before the insert, so it has to come first.
    vt::anchors::shiftForInsert (n.LFO, pos, n.PP.size());
    n.PP.insert (n.PP.begin() + pos, p);
}
} // namespace

void SketchStore::addPitchPointWithEnds (int id, double t, double value)
{
    if (! std::isfinite (t) || ! std::isfinite (value))
        return;
    t = std::clamp (t, 0.0, 1.0);
    const EditLock lock (*this);
    auto* n = findNoteLocked (id);
    if (n == nullptr)
        return;
    // Read before the first insert, after which the curve is no longer empty.
    const bool wasEmpty = n->PP.empty();
    insertAt (*n, PitchPoint (t, value));
    if (wasEmpty)
    {
        // On an empty curve, t 0.5 with value 3 gives (0, 0), (0.5, 3), (1, 3). A point within
        // 0.01 of either end serves as that end, so no second one is added beside it.
        if (t > 0.01)
            insertAt (*n, PitchPoint (0.0, 0.0));
        if (t < 0.99)
        {
            PitchPoint end (1.0, value);
            end.org = true;
            // At its place in time order: after every point, the new one included.
            vt::anchors::shiftForInsert (n->LFO, static_cast<int> (n->PP.size()), n->PP.size());
            n->PP.push_back (end);
        }
    }
    markChangedLocked();
}

namespace
{
/** Writes each usable regeneration into its segment of `lfos`; true when any was written. */
template <typename Segment, typename Write>
bool writeRegenerations (std::vector<Segment>& lfos, const std::vector<LfoRegeneration>& segments, Write write)
{
    bool wrote = false;
    for (const auto& r : segments)
    {
        // usable() has ruled out a negative index by now, so the cast keeps its value. A refused
        // entry does not stop the others.
        if (! usable (r) || static_cast<std::size_t> (r.index) >= lfos.size())
            continue;
        auto& s = lfos[static_cast<std::size_t> (r.index)];
        s.t0 = r.t0;
        s.t1 = r.t1;
        write (s, r);
        wrote = true;
    }
    return wrote;
}
} // namespace

void SketchStore::applyPitchLfoRegeneration (int id, const std::vector<LfoRegeneration>& segments)
{
    const EditLock lock (*this);
    auto* n = findNoteLocked (id);
    if (n != nullptr && writeRegenerations (n->LFO, segments, [] (auto& s, const LfoRegeneration& r) {
            s.p0 = r.start;
            s.p1 = r.end;
            s.GP = r.points;
        }))
        markChangedLocked();
}

void SketchStore::applyExprLfoRegeneration (int id, const std::vector<LfoRegeneration>& segments)
{
    const EditLock lock (*this);
    auto* n = findNoteLocked (id);
    if (n != nullptr && writeRegenerations (n->ExprLFO, segments, [] (auto& s, const LfoRegeneration& r) {
            // Expression levels live in 0..1, unlike the pitch ends above, which are stored as
            // given. The generated points are clamped later, in bakeExprLfo.
            s.v0 = std::clamp (r.start, 0.0, 1.0);
            s.v1 = std::clamp (r.end, 0.0, 1.0);
            s.EAP = r.points;
        }))
        markChangedLocked();
}

void SketchStore::setPitchCurveLevel (int id, double value)
{
    if (! std::isfinite (value))
        return;
    const EditLock lock (*this);
    auto* n = findNoteLocked (id);
    if (n == nullptr)
        return;
    for (auto& p : n->PP)
    {
        p.t = std::isfinite (p.t) ? std::clamp (p.t, 0.0, 1.0) : 0.0;
        p.value = value;
    }
    // A non-finite time has just become 0 wherever it stood in the list, so the order must be
    // restored; points with equal times keep their sequence.
    std::stable_sort (n->PP.begin(), n->PP.end(), [] (const PitchPoint& a, const PitchPoint& b) { return a.t < b.t; });
    markChangedLocked();
}

void SketchStore::bakeExprLfo (int id, int segmentIndex)
{
    const EditLock lock (*this);
    auto* n = findNoteLocked (id);
    if (n == nullptr || segmentIndex < 0 || static_cast<std::size_t> (segmentIndex) >= n->ExprLFO.size())
        return;
    const auto seg = n->ExprLFO.begin() + segmentIndex;
    // Both references name members of the note, not of the segment, so they do not depend on seg.
    // A type other than pressure or slide selects pan.
    auto& curve = seg->type == ExprLfoTarget::pressure ? n->PressP : (seg->type == ExprLfoTarget::slide ? n->SlideP : n->PanP);
    auto& edited = seg->type == ExprLfoTarget::pressure ? n->prEd : (seg->type == ExprLfoTarget::slide ? n->slEd : n->paEd);
    // Without generated points the segment is simply removed, and the curve and its edited flag
    // stay as they were.
    if (! seg->EAP.empty())
    {
        std::vector<PitchPoint> baked;
        // For a segment from 0.25 to 0.5, a point at 0.25 is replaced while one at 0.2498 stays,
        // being below 0.2499.
        for (const auto& p : curve)
            if (p.t < seg->t0 - 0.0001 || p.t > seg->t1 + 0.0001)
                baked.push_back (p);
        for (auto p : seg->EAP)
            if (finitePoint (p))
            {
                p.value = std::clamp (p.value, 0.0, 1.0);
                baked.push_back (p);
            }
        std::stable_sort (baked.begin(), baked.end(), [] (const PitchPoint& a, const PitchPoint& b) { return a.t < b.t; });
        curve = std::move (baked);
        edited = true;
    }
    // Erased last, because the steps above still read the segment's type, times and points through
    // seg.
    n->ExprLFO.erase (seg);
    markChangedLocked();
}
