/*
 * Edits a note's pressure, slide and pan curves and the list of LFO segments laid over them. The
 * three curves share one set of helpers, steered by an ExprCurve descriptor that picks the point
 * list, the edited flag and the segment type, so a rule changed in a helper changes for all three.
 * The helpers neither lock nor check an index; the public members do that first, then call the
 * helper and mark the change. Curve edits set the edited flag, while adding or removing a segment
 * leaves curves and flags alone.
 */
#include "model/LfoAnchors.h"
#include "model/SketchStore.h"

#include <algorithm>
#include <cmath>

namespace
{
// One of a note's three expression curves with its edited flag and the
// ExprLfoSegment type whose anchors index into it.
struct ExprCurve
{
    // Pointers to members, not to data: they name a field and are combined with a note at each
    // use, so one constant serves every note.
    std::vector<PitchPoint> NoteData::*points;
    bool NoteData::*edited;
    ExprLfoTarget lfoType;
};

// The three parts of each descriptor must belong together; a wrong lfoType would check another
// curve's anchors against this curve's size.
constexpr ExprCurve pressure { &NoteData::PressP, &NoteData::prEd, ExprLfoTarget::pressure };
constexpr ExprCurve slide { &NoteData::SlideP, &NoteData::slEd, ExprLfoTarget::slide };
constexpr ExprCurve pan { &NoteData::PanP, &NoteData::paEd, ExprLfoTarget::pan };

// The order of points with equal times is not kept, and the comparison needs times free of NaN,
// which callers filter out beforehand.
void sortByTime (std::vector<PitchPoint>& points)
{
    std::sort (points.begin(), points.end(), [] (const PitchPoint& a, const PitchPoint& b) { return a.t < b.t; });
}

void clearInvalidExprAnchors (NoteData& n, const ExprCurve& c)
{
    const auto count = (n.*c.points).size();
    // ExprLFO mixes segments of all three curves, so those of another type are passed over: their
    // anchors count points in a different list.
    for (auto& seg : n.ExprLFO)
        if (seg.type == c.lfoType)
        {
            seg.ai0 = vt::anchors::valid (seg.ai0, count);
            seg.ai1 = vt::anchors::valid (seg.ai1, count);
        }
}

bool validIndex (const std::vector<PitchPoint>& points, int index) noexcept
{
    return index >= 0 && static_cast<std::size_t> (index) < points.size();
}

// Replaces the whole curve, and an empty list clears it. Values are stored as given, whereas
// insertPoint and movePoint clamp them to 0..1.
void setCurve (NoteData& n, const ExprCurve& c, const std::vector<PitchPoint>& points)
{
    auto& pts = n.*c.points;
    pts.clear();
    for (const auto& p : points)
        if (! std::isnan (p.t) && ! std::isnan (p.value)) // a NaN would break the curve's order
            pts.push_back (p);
    sortByTime (pts);
    n.*c.edited = true;
    // Runs after the refill, since the anchors are checked against the new point count.
    clearInvalidExprAnchors (n, c);
}

void insertPoint (NoteData& n, const ExprCurve& c, double t, double v)
{
    auto& pts = n.*c.points;
    pts.emplace_back (t, std::clamp (v, 0.0, 1.0));
    sortByTime (pts);
    n.*c.edited = true;
}

// The index must have passed validIndex, as pts[i] is read unchecked.
void movePoint (NoteData& n, const ExprCurve& c, int index, double t, double v)
{
    auto& pts = n.*c.points;
    const auto i = static_cast<std::size_t> (index);
    // Between neighbours at 0.2 and 0.4 the point may go from 0.201 to 0.399, so a request for 0.5
    // lands on 0.399. The first point is limited by 0 and the last by 1.
    const double lo = i > 0 ? pts[i - 1].t + 0.001 : 0.0;
    const double hi = i + 1 < pts.size() ? pts[i + 1].t - 0.001 : 1.0;
    // Written without std::clamp, whose behaviour is undefined when lo exceeds hi, as happens with
    // neighbours less than 0.002 apart.
    pts[i].t = t < lo ? lo : std::min (hi, t);
    pts[i].value = std::clamp (v, 0.0, 1.0);
    n.*c.edited = true;
}

void removePoint (NoteData& n, const ExprCurve& c, int index)
{
    auto& pts = n.*c.points;
    // Erasing is only valid at an existing element, which the caller's validIndex test ensures.
    pts.erase (pts.begin() + index);
    n.*c.edited = true;
    clearInvalidExprAnchors (n, c);
}
} // namespace

// Each public member below locks, finds the note, and marks the store changed
// only when it changed something. NaN times or values are refused: they would
// break the curve's order for every later reader.

void SketchStore::setPressureCurve (int id, const std::vector<PitchPoint>& points)
{
    const EditLock lock (*this);
    if (auto* n = findNoteLocked (id))
    {
        // An empty list counts as an edit too: the flag is set and the store marked.
        setCurve (*n, pressure, points);
        markChangedLocked();
    }
}

void SketchStore::setSlideCurve (int id, const std::vector<PitchPoint>& points)
{
    const EditLock lock (*this);
    if (auto* n = findNoteLocked (id))
    {
        setCurve (*n, slide, points);
        markChangedLocked();
    }
}

void SketchStore::setPanCurve (int id, const std::vector<PitchPoint>& points)
{
    const EditLock lock (*this);
    if (auto* n = findNoteLocked (id))
    {
        setCurve (*n, pan, points);
        markChangedLocked();
    }
}

void SketchStore::insertPressurePoint (int id, double t, double v)
{
    if (std::isnan (t) || std::isnan (v))
        return;
    const EditLock lock (*this);
    if (auto* n = findNoteLocked (id))
    {
        insertPoint (*n, pressure, t, v);
        markChangedLocked();
    }
}

void SketchStore::movePressurePoint (int id, int index, double t, double v)
{
    // Infinity passes this test; movePoint then brings it to the limit on that side.
    if (std::isnan (t) || std::isnan (v))
        return;
    const EditLock lock (*this);
    auto* n = findNoteLocked (id);
    // The null test must come first, because the second operand reads the note. The index is
    // checked under the lock, against the curve as it is now rather than as the caller last saw
    // it.
    if (n == nullptr || ! validIndex (n->*pressure.points, index))
        return;
    movePoint (*n, pressure, index, t, v);
    markChangedLocked();
}

void SketchStore::removePressurePoint (int id, int index)
{
    const EditLock lock (*this);
    auto* n = findNoteLocked (id);
    if (n == nullptr || ! validIndex (n->*pressure.points, index))
        return;
    removePoint (*n, pressure, index);
    markChangedLocked();
}

void SketchStore::insertSlidePoint (int id, double t, double v)
{
    if (std::isnan (t) || std::isnan (v))
        return;
    const EditLock lock (*this);
    if (auto* n = findNoteLocked (id))
    {
        // Only the value is clamped; the time goes in as given, and sorting decides the point's
        // index.
        insertPoint (*n, slide, t, v);
        markChangedLocked();
    }
}

void SketchStore::moveSlidePoint (int id, int index, double t, double v)
{
    if (std::isnan (t) || std::isnan (v))
        return;
    const EditLock lock (*this);
    auto* n = findNoteLocked (id);
    if (n == nullptr || ! validIndex (n->*slide.points, index))
        return;
    movePoint (*n, slide, index, t, v);
    markChangedLocked();
}

void SketchStore::removeSlidePoint (int id, int index)
{
    const EditLock lock (*this);
    auto* n = findNoteLocked (id);
    if (n == nullptr || ! validIndex (n->*slide.points, index))
        return;
    // Later points move down by one, so indices a caller holds for them are out of date
    // afterwards.
    removePoint (*n, slide, index);
    markChangedLocked();
}

void SketchStore::insertPanPoint (int id, double t, double v)
{
    if (std::isnan (t) || std::isnan (v))
        return;
    const EditLock lock (*this);
    if (auto* n = findNoteLocked (id))
    {
        insertPoint (*n, pan, t, v);
        markChangedLocked();
    }
}

void SketchStore::movePanPoint (int id, int index, double t, double v)
{
    if (std::isnan (t) || std::isnan (v))
        return;
    const EditLock lock (*this);
    auto* n = findNoteLocked (id);
    if (n == nullptr || ! validIndex (n->*pan.points, index))
        return;
    // The point keeps its index, since movePoint never reorders the list.
    movePoint (*n, pan, index, t, v);
    markChangedLocked();
}

void SketchStore::removePanPoint (int id, int index)
{
    const EditLock lock (*this);
    auto* n = findNoteLocked (id);
    if (n == nullptr || ! validIndex (n->*pan.points, index))
        return;
    removePoint (*n, pan, index);
    markChangedLocked();
}

void SketchStore::addExprLfo (int id, const ExprLfoSegment& segment)
{
    const EditLock lock (*this);
    auto* n = findNoteLocked (id);
    if (n == nullptr)
        return;
    // Segments of one type may touch but not overlap. With 0.2 to 0.5 present, adding 0.5 to 0.8
    // keeps both, while adding 0.4 to 0.8 removes the old segment entirely rather than trimming
    // it. Segments of other types are unaffected.
    std::erase_if (n->ExprLFO, [&] (const ExprLfoSegment& s) {
        return s.type == segment.type && s.t0 < segment.t1 && s.t1 > segment.t0;
    });
    // Appended, so the list follows the order of adding, not of time.
    n->ExprLFO.push_back (segment);
    markChangedLocked();
}

// The index counts segments of all types together. Unlike bakeExprLfo, this drops the generated
// points without writing them to the curve.
void SketchStore::removeExprLfo (int id, int index)
{
    const EditLock lock (*this);
    auto* n = findNoteLocked (id);
    if (n == nullptr || index < 0 || static_cast<std::size_t> (index) >= n->ExprLFO.size())
        return;
    n->ExprLFO.erase (n->ExprLFO.begin() + index);
    markChangedLocked();
}
