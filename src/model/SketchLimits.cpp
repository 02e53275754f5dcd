/*
 * Keeps a sketch within two kinds of bound: the length of each list, and a total size in bytes.
 * trimToLimits shortens lists and clears LFO anchors that no longer point at a point; trimToBudget
 * drops whole notes or lanes from the end. trimToSketchBound runs the first and then the second,
 * so sizes are counted on lists already cut. The sizes come from sketchBytes, which counts entries
 * and not allocated capacity.
 */
#include "model/SketchLimits.h"

#include "model/ExpressionCurves.h"

#include <algorithm>

namespace vt::sketch_limits
{
namespace
{
bool over (const std::vector<PitchPoint>& points) noexcept { return points.size() > maxPointsPerCurve; }

bool over (const LfoSegment& s) noexcept { return over (s.SP) || over (s.DP) || over (s.EP) || over (s.GP); }
bool over (const ExprLfoSegment& s) noexcept { return over (s.ESP) || over (s.EDP) || over (s.EEP) || over (s.EAP); }

template <typename T>
void cut (std::vector<T>& list, std::size_t limit)
{
    if (list.size() > limit)
    {
        // The first entries are kept. Resizing alone leaves the old capacity allocated, so
        // shrink_to_fit asks for that memory back.
        list.resize (limit);
        list.shrink_to_fit();
    }
}

void cut (std::vector<PitchPoint>& points) { cut (points, maxPointsPerCurve); }

// Anchors are indices into a curve, and -1 means none. Call this after the curve has been cut,
// with its new size.
void dropAnchorsPast (std::int32_t& ai0, std::int32_t& ai1, std::size_t curveSize) noexcept
{
    for (auto* a : { &ai0, &ai1 })
        if (*a >= 0 && static_cast<std::size_t> (*a) >= curveSize)
            *a = -1;
}

} // namespace

// trimToLimits returns early on this answer, so a list that is cut there must also be tested here,
// or it would stay too long whenever it is the only one over.
bool exceedsLimits (const NoteData& n) noexcept
{
    const auto& c = n.Chop;
    return over (n.PP) || over (n.PressP) || over (n.SlideP) || over (n.PanP) || n.LFO.size() > maxLfoSegmentsPerNote
        || n.ExprLFO.size() > maxLfoSegmentsPerNote || std::any_of (n.LFO.begin(), n.LFO.end(), [] (const auto& s) { return over (s); })
        || std::any_of (n.ExprLFO.begin(), n.ExprLFO.end(), [] (const auto& s) { return over (s); }) || over (c.CSP)
        || over (c.CVP) || over (c.CGP) || c.CSlice.size() > maxPointsPerCurve || c.CRG.size() > maxPointsPerCurve;
}

bool exceedsLimits (const CCLane& lane) noexcept
{
    return lane.CCP.size() > maxPointsPerLane || lane.CCLFO.size() > maxLfoSegmentsPerLane
        || std::any_of (lane.CCLFO.begin(), lane.CCLFO.end(), [] (const auto& s) { return over (s); });
}

void trimToLimits (NoteData& n)
{
    if (! exceedsLimits (n))
        return;
    // The note's own curves come first because the anchor checks below compare against their final
    // sizes.
    for (auto* curve : { &n.PP, &n.PressP, &n.SlideP, &n.PanP, &n.Chop.CSP, &n.Chop.CVP, &n.Chop.CGP })
        cut (*curve);
    cut (n.Chop.CSlice, maxPointsPerCurve);
    cut (n.Chop.CRG, maxPointsPerCurve);
    // Surplus segments are dropped before the loops, so no work goes into trimming segments that
    // will not be kept.
    cut (n.LFO, maxLfoSegmentsPerNote);
    cut (n.ExprLFO, maxLfoSegmentsPerNote);
    for (auto& s : n.LFO)
    {
        for (auto* list : { &s.SP, &s.DP, &s.EP, &s.GP })
            cut (*list);
        dropAnchorsPast (s.ai0, s.ai1, n.PP.size());
    }
    for (auto& s : n.ExprLFO)
    {
        for (auto* list : { &s.ESP, &s.EDP, &s.EEP, &s.EAP })
            cut (*list);
        // An expression segment's anchors refer to the curve of its own type, so the size is
        // looked up for each segment.
        dropAnchorsPast (s.ai0, s.ai1, expressionCurveFor (n, s.type).size());
    }
}

void trimToLimits (CCLane& lane)
{
    if (! exceedsLimits (lane))
        return;
    cut (lane.CCP, maxPointsPerLane);
    cut (lane.CCLFO, maxLfoSegmentsPerLane);
    for (auto& s : lane.CCLFO)
    {
        for (auto* list : { &s.SP, &s.DP, &s.EP, &s.GP })
            cut (*list);
        dropAnchorsPast (s.ai0, s.ai1, lane.CCP.size());
    }
}

namespace
{
/** Every entry counts as a point, the largest of them, so the count bounds a document's elements. */
template <typename T>
std::size_t listBytes (const std::vector<T>& list) noexcept
{
    // Counting each entry at the size of a PitchPoint must never undercount it; a larger entry
    // type stops the build here.
    static_assert (sizeof (T) <= sizeof (PitchPoint));
    return list.size() * sizeof (PitchPoint);
}

template <typename Item>
bool keepWhileFitting (std::vector<Item>& items, std::size_t budget)
{
    std::size_t total = 0;
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        total += sketchBytes (items[i]);
        // A total equal to the budget still fits. With sizes 300, 400, 500 and 100 and a budget of
        // 1000, the third brings the total to 1200, so two items are kept; the last is dropped
        // too, although it would have fitted.
        if (total > budget)
        {
            items.erase (items.begin() + static_cast<std::ptrdiff_t> (i), items.end());
            return true;
        }
    }
    return false;
}
} // namespace

std::size_t sketchBytes (const NoteData& n) noexcept
{
    const auto& c = n.Chop;
    const auto expression = [] (const std::vector<PitchPoint>& curve) noexcept {
        // An empty or one-point curve counts as two points, so filling in the default curve later
        // does not raise the note's size.
        return std::max (curve.size(), defaultCurvePoints) * sizeof (PitchPoint);
    };
    auto total = noteBaseBytes + listBytes (n.PP) + expression (n.PressP) + expression (n.SlideP) + expression (n.PanP)
                 + listBytes (n.ExprGS) + listBytes (c.CSP) + listBytes (c.CVP) + listBytes (c.CGP) + listBytes (c.CSlice)
                 + listBytes (c.CRG);
    for (const auto& s : n.LFO)
        total += sizeof (LfoSegment) + listBytes (s.SP) + listBytes (s.DP) + listBytes (s.EP) + listBytes (s.GP);
    for (const auto& s : n.ExprLFO)
        total += sizeof (ExprLfoSegment) + listBytes (s.ESP) + listBytes (s.EDP) + listBytes (s.EEP) + listBytes (s.EAP);
    return total;
}

std::size_t sketchBytes (const CCLane& lane) noexcept
{
    auto total = sizeof (CCLane) + listBytes (lane.CCP);
    for (const auto& s : lane.CCLFO)
        total += sizeof (LfoSegment) + listBytes (s.SP) + listBytes (s.DP) + listBytes (s.EP) + listBytes (s.GP);
    return total;
}

std::size_t sketchBytes (const std::vector<NoteData>& notes, const std::vector<CCLane>& lanes) noexcept
{
    std::size_t total = 0;
    for (const auto& n : notes)
        total += sketchBytes (n);
    for (const auto& lane : lanes)
        total += sketchBytes (lane);
    return total;
}

bool trimToBudget (std::vector<NoteData>& notes, std::size_t budget) { return keepWhileFitting (notes, budget); }
bool trimToBudget (std::vector<CCLane>& lanes, std::size_t budget) { return keepWhileFitting (lanes, budget); }

bool trimToSketchBound (std::vector<NoteData>& notes, std::vector<CCLane>& lanes, std::size_t bound)
{
    trimToLimits (notes);
    trimToLimits (lanes);
    const bool notesCut = trimToBudget (notes, bound);
    // Counted again after the cut, so the lanes get the room left by the notes actually kept: with
    // a bound of 1000 and 700 used by notes, lanes may use 300.
    const auto noteBytes = sketchBytes (notes, {});
    // The lane trim stands left of the || so that it runs even when notes were already cut; the
    // other order would skip it. std::min keeps the unsigned subtraction from wrapping.
    return trimToBudget (lanes, bound - std::min (noteBytes, bound)) || notesCut;
}

void trimToLimits (std::vector<NoteData>& notes)
{
    // Surplus notes go first, so the loop trims only those that stay.
    cut (notes, maxNotes);
    for (auto& n : notes)
        trimToLimits (n);
}

void trimToLimits (std::vector<CCLane>& lanes)
{
    cut (lanes, maxLanes);
    for (auto& lane : lanes)
        trimToLimits (lane);
}
} // namespace vt::sketch_limits
