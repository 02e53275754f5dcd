#pragma once
#include "model/NoteData.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

/* Whether a note copy can be assigned over a prepared note without allocating. */
namespace vt::notecopy
{
inline bool roomFor (const std::vector<PitchPoint>& prepared, const std::vector<PitchPoint>& source) noexcept
{
    return prepared.capacity() >= source.size();
}

inline bool segmentFits (const LfoSegment& prepared, const LfoSegment& source) noexcept
{
    return roomFor (prepared.SP, source.SP) && roomFor (prepared.DP, source.DP) && roomFor (prepared.EP, source.EP)
        && roomFor (prepared.GP, source.GP);
}

inline bool segmentFits (const ExprLfoSegment& prepared, const ExprLfoSegment& source) noexcept
{
    return roomFor (prepared.ESP, source.ESP) && roomFor (prepared.EDP, source.EDP) && roomFor (prepared.EEP, source.EEP)
        && roomFor (prepared.EAP, source.EAP);
}

/** Segment lists are assigned element by element: with as many segments, each with room for
    the source's points, nothing is allocated (or freed). */
template <typename Segment>
bool segmentsFit (const std::vector<Segment>& prepared, const std::vector<Segment>& source) noexcept
{
    if (prepared.size() != source.size())
        return false;
    for (std::size_t i = 0; i < source.size(); ++i)
        if (! segmentFits (prepared[i], source[i]))
            return false;
    return true;
}

/** True when `prepared = source` allocates nothing and frees nothing. */
inline bool fitsWithoutAllocating (const NoteData& prepared, const NoteData& source) noexcept
{
    const auto& pc = prepared.Chop;
    const auto& sc = source.Chop;
    return roomFor (prepared.PP, source.PP) && roomFor (prepared.PressP, source.PressP)
        && roomFor (prepared.SlideP, source.SlideP) && roomFor (prepared.PanP, source.PanP)
        && prepared.ExprGS.capacity() >= source.ExprGS.size() && segmentsFit (prepared.LFO, source.LFO)
        && segmentsFit (prepared.ExprLFO, source.ExprLFO) && roomFor (pc.CSP, sc.CSP) && roomFor (pc.CVP, sc.CVP)
        && roomFor (pc.CGP, sc.CGP) && pc.CSlice.capacity() >= sc.CSlice.size() && pc.CRG.capacity() >= sc.CRG.size();
}

/** The points the note's lists have room for: of two notes that fit a copy, the one with less
    room is the better place for it. */
inline std::size_t room (const NoteData& n) noexcept
{
    std::size_t points = n.PP.capacity() + n.PressP.capacity() + n.SlideP.capacity() + n.PanP.capacity();
    for (const auto& s : n.LFO)
        points += s.SP.capacity() + s.DP.capacity() + s.EP.capacity() + s.GP.capacity();
    for (const auto& s : n.ExprLFO)
        points += s.ESP.capacity() + s.EDP.capacity() + s.EEP.capacity() + s.EAP.capacity();
    return points;
}

/** The bytes a copy of the note holds outside its own record. */
inline std::size_t heapBytes (const NoteData& n) noexcept
{
    std::size_t points = n.PP.size() + n.PressP.size() + n.SlideP.size() + n.PanP.size() + n.Chop.CSP.size()
                       + n.Chop.CVP.size() + n.Chop.CGP.size();
    for (const auto& s : n.LFO)
        points += s.SP.size() + s.DP.size() + s.EP.size() + s.GP.size();
    for (const auto& s : n.ExprLFO)
        points += s.ESP.size() + s.EDP.size() + s.EEP.size() + s.EAP.size();
    return points * sizeof (PitchPoint) + n.LFO.size() * sizeof (LfoSegment) + n.ExprLFO.size() * sizeof (ExprLfoSegment)
         + n.ExprGS.size() * sizeof (GradientStop) + (n.Chop.CSlice.size() + 2 * n.Chop.CRG.size()) * sizeof (double);
}

/** The notes of a sketch that a uniformly prepared copy has no room for (longer curves, LFO
    segments or chop lists), kept as the shapes their own prepared copies are made after.
    Message thread. */
struct OwnCopyShapes
{
    std::vector<NoteData> shapes;

    /** Takes the notes of `lists` that do not fit `uniform`; false when the shapes kept
        already have room for each of them, in the same order (nothing needs preparing). */
    bool update (const NoteData& uniform, std::initializer_list<const std::vector<NoteData>*> lists)
    {
        std::size_t count = 0;
        bool covered = true;
        for (const auto* list : lists)
            for (const auto& n : *list)
                if (! fitsWithoutAllocating (uniform, n))
                {
                    covered = covered && count < shapes.size() && fitsWithoutAllocating (shapes[count], n);
                    ++count;
                }
        if (covered && count == shapes.size())
            return false;
        shapes.clear();
        shapes.reserve (count);
        for (const auto* list : lists)
            for (const auto& n : *list)
                if (! fitsWithoutAllocating (uniform, n))
                    shapes.push_back (n);
        return true;
    }

    /** Copies of each shape to prepare: `wanted`, fewer when they would take more than
        `budgetBytes` together, but at least one. */
    std::size_t copiesEach (std::size_t wanted, std::size_t budgetBytes) const noexcept
    {
        std::size_t bytes = 0;
        for (const auto& s : shapes)
            bytes += sizeof (NoteData) + heapBytes (s);
        if (bytes == 0)
            return wanted;
        return std::clamp<std::size_t> (budgetBytes / bytes, 1, wanted);
    }
};
} // namespace vt::notecopy
