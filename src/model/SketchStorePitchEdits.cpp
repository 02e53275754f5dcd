/*
 * Edits the pitch points of a note and the LFO segments tied to them. Points are kept in time
 * order, with t as a fraction of the note, and a segment's ai0 and ai1 refer to points by index,
 * so an edit that inserts, removes or replaces points also has to update those anchors. Methods
 * look the note up under an EditLock, check the index, change the note and mark the change; a
 * missing note or a bad index leaves everything untouched. NaN input is refused or dropped where
 * points are written, because it would break the ordering or the pitch.
 */
#include "model/LfoAnchors.h"
#include "model/SketchStore.h"

#include <algorithm>
#include <cmath>

namespace
{
bool validIndex (const std::vector<PitchPoint>& points, int index) noexcept
{
    return index >= 0 && static_cast<std::size_t> (index) < points.size();
}

void sortByTime (std::vector<PitchPoint>& points)
{
    std::sort (points.begin(), points.end(), [] (const PitchPoint& a, const PitchPoint& b) { return a.t < b.t; });
}

// Expects points sorted by time and gives the first position whose time is not below t, so a new
// point goes in front of one at the same time: with times 0, 0.5 and 1, t 0.5 gives 1.
int insertPosition (const std::vector<PitchPoint>& points, double t)
{
    const auto it = std::lower_bound (points.begin(), points.end(), t,
                                      [] (const PitchPoint& p, double x) { return p.t < x; });
    return static_cast<int> (it - points.begin());
}
} // namespace

void SketchStore::setPitchCurve (int id, const std::vector<PitchPoint>& points)
{
    const EditLock lock (*this);
    if (auto* n = findNoteLocked (id))
    {
        // Points without a time or value have no place on the curve (a NaN
        // would break its order or make the pitch NaN): they are left out.
        n->PP.clear();
        for (const auto& p : points)
            if (! std::isnan (p.t) && ! std::isnan (p.value))
                n->PP.push_back (p);
        sortByTime (n->PP);
        vt::anchors::clearInvalid (n->LFO, n->PP.size());
        markChangedLocked();
    }
}

// Replaces both the points and the LFO segments. The anchors in lfo are indices into from, the
// curve they were made for, and are translated to the new curve by time.
void SketchStore::setPitchCurveFollowingAnchors (int id, const std::vector<PitchPoint>& points,
                                                 const std::vector<PitchPoint>& from, const std::vector<LfoSegment>& lfo)
{
    const EditLock lock (*this);
    auto* n = findNoteLocked (id);
    if (n == nullptr)
        return;
    n->PP.clear();
    for (const auto& p : points)
        if (! std::isnan (p.t) && ! std::isnan (p.value))
            n->PP.push_back (p);
    sortByTime (n->PP);
    // Returns -1 for an anchor that is not valid in from. Otherwise the anchor's time decides: if
    // index 1 stood at 0.5 and the new times are 0, 0.25, 0.5 and 1, index 1 no longer matches and
    // the point is looked up by time.
    const auto follow = [&] (int ai) {
        const int k = vt::anchors::valid (ai, from.size());
        if (k < 0)
            return -1;
        const double t = from[static_cast<std::size_t> (k)].t;
        // Several points may share a time (a step): one still at its index keeps it.
        if (static_cast<std::size_t> (k) < n->PP.size() && std::abs (n->PP[static_cast<std::size_t> (k)].t - t) <= 1e-6)
            return k;
        return vt::anchors::indexAtTime (n->PP, t);
    };
    n->LFO = lfo;
    for (auto& s : n->LFO)
    {
        s.ai0 = follow (s.ai0);
        s.ai1 = follow (s.ai1);
    }
    markChangedLocked();
}

void SketchStore::insertPitchPoint (int id, double t, double value)
{
    if (std::isnan (t) || std::isnan (value))
        return;
    const EditLock lock (*this);
    auto* n = findNoteLocked (id);
    if (n == nullptr)
        return;

    const int pos = insertPosition (n->PP, t);
    // Must run before the insertion, because it is given the point count that the anchors still
    // refer to.
    vt::anchors::shiftForInsert (n->LFO, pos, n->PP.size());
    n->PP.insert (n->PP.begin() + pos, PitchPoint (t, value));
    markChangedLocked();
}

void SketchStore::removePitchPoint (int id, int index)
{
    const EditLock lock (*this);
    auto* n = findNoteLocked (id);
    if (n == nullptr || ! validIndex (n->PP, index))
        return;

    // As with insertion, the anchors are adjusted while the old indices and count still hold.
    vt::anchors::fixForRemove (n->LFO, index, n->PP.size());
    n->PP.erase (n->PP.begin() + index);
    markChangedLocked();
}

// Returns the index of the point after the move, which changes if it passes a neighbour, or -1 if
// the note or index does not exist. NaN input changes nothing and returns the index as given.
int SketchStore::movePitchPoint (int id, int index, double t, double value)
{
    const EditLock lock (*this);
    auto* n = findNoteLocked (id);
    if (n == nullptr || ! validIndex (n->PP, index))
        return -1;
    if (std::isnan (t) || std::isnan (value))
        return index;

    auto& pts = n->PP;
    const double t2 = std::clamp (t, 0.0, 1.0);
    pts[static_cast<std::size_t> (index)].t = t2;
    pts[static_cast<std::size_t> (index)].value = value;

    int result = index;
    const auto i = static_cast<std::size_t> (index);
    // Only a real crossing triggers the sort. A point that lands exactly on a neighbour's time
    // keeps its index, so a step can be formed.
    const bool beforePrev = index >= 1 && t2 < pts[i - 1].t;
    const bool afterNext = i + 1 < pts.size() && t2 > pts[i + 1].t;
    if (beforePrev || afterNext)
    {
        std::stable_sort (pts.begin(), pts.end(), [] (const PitchPoint& a, const PitchPoint& b) { return a.t < b.t; });
        // The sort loses track of the point, so it is found again by time and value. With times 0,
        // 0.3, 0.6 and 1, moving index 1 to 0.8 gives 0, 0.6, 0.8 and 1, and the result is 2.
        // Among identical points the lowest index is returned.
        for (std::size_t k = 0; k < pts.size(); ++k)
            if (std::abs (pts[k].t - t2) <= 1e-9 && std::abs (pts[k].value - value) <= 1e-9)
            {
                result = static_cast<int> (k);
                break;
            }
    }
    markChangedLocked();
    return result;
}

// The point stays between its neighbours, so indices do not change and the anchors need no update.
void SketchStore::movePitchPointBetweenNeighbours (int id, int index, double t, double value)
{
    const EditLock lock (*this);
    auto* n = findNoteLocked (id);
    if (n == nullptr || ! validIndex (n->PP, index) || std::isnan (t) || std::isnan (value))
        return;

    const auto& pts = n->PP;
    const auto i = static_cast<std::size_t> (index);
    // Neighbours at 0.2 and 0.6 allow 0.201 to 0.599. The first point may go down to 0 and the
    // last one up to 1.
    const double lo = i > 0 ? pts[i - 1].t + 0.001 : 0.0;
    const double hi = i + 1 < pts.size() ? pts[i + 1].t - 0.001 : 1.0;
    auto& p = n->PP[i];
    // Neighbours less than 0.002 apart put lo above hi, which std::clamp does not permit; this
    // chain still picks one of the two limits.
    p.t = t < lo ? lo : (t > hi ? hi : t);
    p.value = value;
    markChangedLocked();
}

void SketchStore::movePitchPoints (int id, const std::vector<PitchPointMove>& moves)
{
    const EditLock lock (*this);
    auto* n = findNoteLocked (id);
    if (n == nullptr)
        return;

    auto& pts = n->PP;
    // Marks the points that move together, so that they do not limit each other and the order of
    // the moves does not matter.
    std::vector<bool> moving (pts.size(), false);
    for (const auto& m : moves)
        if (validIndex (pts, m.index))
            moving[static_cast<std::size_t> (m.index)] = true;

    for (const auto& m : moves)
    {
        if (! validIndex (pts, m.index) || std::isnan (m.t) || std::isnan (m.value))
            continue;
        const auto i = static_cast<std::size_t> (m.index);

        // The nearest point on the left that is not moving sets the lower limit. With times 0,
        // 0.3, 0.5 and 0.9, moving indices 1 and 2 lets both range from 0.001 to 0.899.
        double lo = 0.0;
        for (auto k = i; k-- > 0;)
            if (! moving[k])
            {
                lo = pts[k].t + 0.001;
                break;
            }
        // Automatic points (org) are passed over on this side, since those behind the last real
        // point are put back at 1.0 below.
        double hi = 1.0;
        for (auto k = i + 1; k < pts.size(); ++k)
            if (! moving[k] && ! pts[k].org)
            {
                hi = pts[k].t - 0.001;
                break;
            }

        pts[i].t = m.t < lo ? lo : std::min (hi, m.t);
        pts[i].value = m.value;
    }

    // Has to wait until all moves are applied, because their indices refer to the order before the
    // sort.
    sortByTime (pts);

    // Automatic end points follow the last real point.
    int lastReal = -1;
    for (int k = static_cast<int> (pts.size()) - 1; k >= 0; --k)
        if (! pts[static_cast<std::size_t> (k)].org)
        {
            lastReal = k;
            break;
        }
    // Points behind the last real one take its value, so the curve runs flat to the end of the
    // note. If all points are automatic, lastReal is -1 and nothing is adjusted.
    if (lastReal >= 0)
        for (auto k = static_cast<std::size_t> (lastReal) + 1; k < pts.size(); ++k)
        {
            pts[k].value = pts[static_cast<std::size_t> (lastReal)].value;
            pts[k].t = 1.0;
        }

    markChangedLocked();
}

void SketchStore::setPitchPointValue (int id, int index, double value)
{
    if (std::isnan (value))
        return;
    const EditLock lock (*this);
    auto* n = findNoteLocked (id);
    if (n == nullptr || ! validIndex (n->PP, index))
        return;
    auto& p = n->PP[static_cast<std::size_t> (index)];
    p.value = value;
    // A point set by hand stops being automatic, so movePitchPoints no longer overwrites its value
    // with that of the point before it.
    p.org = false;
    markChangedLocked();
}

void SketchStore::setPitchPointHandles (int id, int index, double hix, double hiy, double hox, double hoy)
{
    // A NaN handle turns the whole segment's pitch into NaN on the audio side.
    if (std::isnan (hix) || std::isnan (hiy) || std::isnan (hox) || std::isnan (hoy))
        return;
    const EditLock lock (*this);
    auto* n = findNoteLocked (id);
    if (n == nullptr || ! validIndex (n->PP, index))
        return;
    auto& p = n->PP[static_cast<std::size_t> (index)];
    p.hix = hix;
    p.hiy = hiy;
    p.hox = hox;
    p.hoy = hoy;
    markChangedLocked();
}

void SketchStore::setPitchPointHandle (int id, int index, bool inHandle, double x, double y)
{
    if (std::isnan (x) || std::isnan (y))
        return;
    const EditLock lock (*this);
    auto* n = findNoteLocked (id);
    if (n == nullptr || ! validIndex (n->PP, index))
        return;
    auto& p = n->PP[static_cast<std::size_t> (index)];
    if (inHandle)
    {
        p.hix = x;
        p.hiy = y;
    }
    else
    {
        p.hox = x;
        p.hoy = y;
    }
    markChangedLocked();
}

void SketchStore::setPitchPointBroken (int id, int index, bool broken)
{
    const EditLock lock (*this);
    auto* n = findNoteLocked (id);
    if (n == nullptr || ! validIndex (n->PP, index))
        return;
    n->PP[static_cast<std::size_t> (index)].broken = broken;
    // Counted as a change like every other note edit: a handle drag that starts
    // right after it compares change counters and must not see a stale note.
    markChangedLocked();
}

// Built from two public edits that each take the lock and mark a change, so one reset marks two
// changes.
void SketchStore::resetPitchPointHandles (int id, int index)
{
    setPitchPointHandles (id, index, 0.0, 0.0, 0.0, 0.0);
    setPitchPointBroken (id, index, false);
}

// Replaces the chosen points with one at their mean time and value and returns its index. Fewer
// than two distinct indices, an unknown note or any bad index gives -1.
int SketchStore::mergePitchPoints (int id, std::vector<int> indices)
{
    // Callers may pass a selection in click order or with repeats; erasing
    // from the highest index down needs them sorted and distinct.
    std::sort (indices.begin(), indices.end());
    indices.erase (std::unique (indices.begin(), indices.end()), indices.end());
    if (indices.size() < 2)
        return -1;

    const EditLock lock (*this);
    auto* n = findNoteLocked (id);
    if (n == nullptr)
        return -1;
    auto& pts = n->PP;
    // All indices are checked before the first erase, so a bad one cannot leave the curve half
    // merged.
    for (const int i : indices)
        if (! validIndex (pts, i))
            return -1;

    double sumT = 0.0, sumV = 0.0;
    for (const int i : indices)
    {
        sumT += pts[static_cast<std::size_t> (i)].t;
        sumV += pts[static_cast<std::size_t> (i)].value;
    }
    // Points (0.2, 0) and (0.4, 6) merge into (0.3, 3).
    const double meanT = sumT / static_cast<double> (indices.size());
    const double meanV = sumV / static_cast<double> (indices.size());

    // Erasing from the back keeps the smaller indices valid.
    for (auto it = indices.rbegin(); it != indices.rend(); ++it)
        pts.erase (pts.begin() + *it);

    // In a sorted curve, the number of points at or before the mean time is the insertion index.
    // Merging indices 1 and 3 of 0, 0.2, 0.3, 0.4 and 1 leaves 0, 0.3 and 1, so the new point at
    // 0.3 goes to index 2.
    const auto pos = std::count_if (pts.begin(), pts.end(), [meanT] (const PitchPoint& p) { return p.t <= meanT; });
    pts.insert (pts.begin() + pos, PitchPoint (meanT, meanV));
    vt::anchors::clearInvalid (n->LFO, pts.size());
    markChangedLocked();
    return static_cast<int> (pos);
}

// Adds a start point at value 0 and an automatic end point where they are missing. A single point
// (0.5, 2) gains (0, 0) before it and (1, 2) after it.
void SketchStore::ensurePitchCurveEnds (int id)
{
    const EditLock lock (*this);
    auto* n = findNoteLocked (id);
    if (n == nullptr)
        return;

    auto& pts = n->PP;
    bool added = false;
    if (pts.empty() || pts.front().t > 0.01)
    {
        pts.insert (pts.begin(), PitchPoint (0.0, 0.0));
        added = true;
    }

    // back() is valid here because the step above fills an empty curve. A real point near 1.0 does
    // not count as the end; only an automatic one does.
    const bool hasEnd = pts.back().org && pts.back().t > 0.99;
    if (! hasEnd)
    {
        double v = 0.0;
        for (auto it = pts.rbegin(); it != pts.rend(); ++it)
            if (! it->org)
            {
                v = it->value;
                break;
            }
        PitchPoint end (1.0, v);
        end.org = true;
        pts.push_back (end);
        added = true;
    }
    if (! added)
        return;

    sortByTime (pts);
    vt::anchors::clearInvalid (n->LFO, pts.size());
    markChangedLocked();
}

void SketchStore::offsetPitchCurve (int id, double semitones)
{
    if (! std::isfinite (semitones))
        return;
    const EditLock lock (*this);
    if (auto* n = findNoteLocked (id))
    {
        for (auto& p : n->PP)
            p.value += semitones;
        markChangedLocked();
    }
}

void SketchStore::addPitchLfo (int id, const LfoSegment& segment)
{
    const EditLock lock (*this);
    auto* n = findNoteLocked (id);
    if (n == nullptr)
        return;
    // The new segment replaces those it overlaps. The comparisons are strict, so segments that
    // only touch survive: 0.2 to 0.5 stays beside a new 0.5 to 0.8 but is removed by 0.4 to 0.8.
    std::erase_if (n->LFO, [&] (const LfoSegment& s) { return s.t0 < segment.t1 && s.t1 > segment.t0; });
    n->LFO.push_back (segment);
    vt::anchors::clearInvalid (n->LFO, n->PP.size());
    markChangedLocked();
}

void SketchStore::removePitchLfo (int id, int index)
{
    const EditLock lock (*this);
    auto* n = findNoteLocked (id);
    if (n == nullptr || index < 0 || static_cast<std::size_t> (index) >= n->LFO.size())
        return;
    n->LFO.erase (n->LFO.begin() + index);
    markChangedLocked();
}

void SketchStore::setPitchLfoGenerated (int id, int index, const std::vector<PitchPoint>& points)
{
    const EditLock lock (*this);
    auto* n = findNoteLocked (id);
    if (n == nullptr || index < 0 || static_cast<std::size_t> (index) >= n->LFO.size())
        return;
    // Only the generated points change; the segment keeps its span and anchors.
    n->LFO[static_cast<std::size_t> (index)].GP = points;
    markChangedLocked();
}
