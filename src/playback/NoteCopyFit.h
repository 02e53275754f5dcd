#pragma once
#include "model/NoteData.h"

#include <algorithm>
#include <array>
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

/** The length of each list of a note, without its points: what a copy prepared after it must
    have room for. */
struct NoteShape
{
    std::array<std::size_t, 4> curves {}; ///< pitch, pressure, slide, pan
    std::size_t gradient = 0;
    std::array<std::size_t, 5> chop {}; ///< speed, velocity and gap curves, slices, gates
    std::vector<std::array<std::size_t, 4>> lfo, exprLfo; ///< each segment's point lists

    static NoteShape of (const NoteData& n)
    {
        NoteShape s;
        s.curves = { n.PP.size(), n.PressP.size(), n.SlideP.size(), n.PanP.size() };
        s.gradient = n.ExprGS.size();
        s.chop = { n.Chop.CSP.size(), n.Chop.CVP.size(), n.Chop.CGP.size(), n.Chop.CSlice.size(), n.Chop.CRG.size() };
        for (const auto& g : n.LFO)
            s.lfo.push_back ({ g.SP.size(), g.DP.size(), g.EP.size(), g.GP.size() });
        for (const auto& g : n.ExprLFO)
            s.exprLfo.push_back ({ g.ESP.size(), g.EDP.size(), g.EEP.size(), g.EAP.size() });
        return s;
    }

    /** A note with room for a copy of any note this shape covers. Its lists are reserved, as
        the uniformly prepared copies are: the memory is taken when a copy is first written. */
    NoteData prepared() const
    {
        NoteData n;
        const auto room = [] (auto& list, std::size_t size) { list.reserve (size); };
        for (std::size_t i = 0; auto* curve : { &n.PP, &n.PressP, &n.SlideP, &n.PanP })
            room (*curve, curves[i++]);
        room (n.ExprGS, gradient);
        for (std::size_t i = 0; auto* curve : { &n.Chop.CSP, &n.Chop.CVP, &n.Chop.CGP })
            room (*curve, chop[i++]);
        room (n.Chop.CSlice, chop[3]);
        room (n.Chop.CRG, chop[4]);
        n.LFO.resize (lfo.size());
        for (std::size_t k = 0; k < lfo.size(); ++k)
            for (std::size_t i = 0; auto* list : { &n.LFO[k].SP, &n.LFO[k].DP, &n.LFO[k].EP, &n.LFO[k].GP })
                room (*list, lfo[k][i++]);
        n.ExprLFO.resize (exprLfo.size());
        for (std::size_t k = 0; k < exprLfo.size(); ++k)
            for (std::size_t i = 0; auto* list : { &n.ExprLFO[k].ESP, &n.ExprLFO[k].EDP, &n.ExprLFO[k].EEP, &n.ExprLFO[k].EAP })
                room (*list, exprLfo[k][i++]);
        return n;
    }

    /** True when a note prepared after this shape takes a copy of `n` without allocating. */
    bool covers (const NoteData& n) const noexcept
    {
        const auto segmentsCovered = [] (const auto& sizes, const auto& segments, auto lists) {
            if (sizes.size() != segments.size())
                return false;
            for (std::size_t k = 0; k < sizes.size(); ++k)
                for (std::size_t i = 0; const auto size : lists (segments[k]))
                    if (size > sizes[k][i++])
                        return false;
            return true;
        };
        const auto& c = n.Chop;
        return n.PP.size() <= curves[0] && n.PressP.size() <= curves[1] && n.SlideP.size() <= curves[2]
            && n.PanP.size() <= curves[3] && n.ExprGS.size() <= gradient && c.CSP.size() <= chop[0]
            && c.CVP.size() <= chop[1] && c.CGP.size() <= chop[2] && c.CSlice.size() <= chop[3] && c.CRG.size() <= chop[4]
            && segmentsCovered (lfo, n.LFO,
                                [] (const LfoSegment& g) { return std::array { g.SP.size(), g.DP.size(), g.EP.size(), g.GP.size() }; })
            && segmentsCovered (exprLfo, n.ExprLFO, [] (const ExprLfoSegment& g) {
                   return std::array { g.ESP.size(), g.EDP.size(), g.EEP.size(), g.EAP.size() };
               });
    }

    /** The bytes a note prepared after this shape holds outside its own record. */
    std::size_t heapBytes() const noexcept
    {
        std::size_t points = curves[0] + curves[1] + curves[2] + curves[3] + chop[0] + chop[1] + chop[2];
        for (const auto& g : lfo)
            points += g[0] + g[1] + g[2] + g[3];
        for (const auto& g : exprLfo)
            points += g[0] + g[1] + g[2] + g[3];
        return points * sizeof (PitchPoint) + lfo.size() * sizeof (LfoSegment) + exprLfo.size() * sizeof (ExprLfoSegment)
             + gradient * sizeof (GradientStop) + (chop[3] + 2 * chop[4]) * sizeof (double);
    }
};

/** The notes of a sketch that a uniformly prepared copy has no room for (longer curves, LFO
    segments or chop lists), kept as the shapes their own prepared copies are made after (the
    lengths of their lists, never a copy of their points). Message thread. */
struct OwnCopyShapes
{
    std::vector<NoteShape> shapes;

    /** Takes the notes of `lists` that do not fit `uniform`; false when the shapes kept
        already have room for each of them, each in a shape of its own in the same order
        (nothing needs preparing). Shapes kept for notes that are gone, or have shrunk, stay
        until a note needs more: a preview that takes a change back and makes it again
        prepares nothing new. */
    bool update (const NoteData& uniform, std::initializer_list<const std::vector<NoteData>*> lists)
    {
        std::size_t count = 0, next = 0;
        bool covered = true;
        for (const auto* list : lists)
            for (const auto& n : *list)
                if (! fitsWithoutAllocating (uniform, n))
                {
                    while (covered && next < shapes.size() && ! shapes[next].covers (n))
                        ++next;
                    covered = covered && next < shapes.size();
                    ++next;
                    ++count;
                }
        if (covered)
            return false;
        shapes.clear();
        shapes.reserve (count);
        for (const auto* list : lists)
            for (const auto& n : *list)
                if (! fitsWithoutAllocating (uniform, n))
                    shapes.push_back (NoteShape::of (n));
        return true;
    }

    /** Copies of each shape to prepare: `wanted`, fewer when they would take more than
        `budgetBytes` together, but at least one. */
    std::size_t copiesEach (std::size_t wanted, std::size_t budgetBytes) const noexcept
    {
        std::size_t bytes = 0;
        for (const auto& s : shapes)
            bytes += sizeof (NoteData) + s.heapBytes();
        if (bytes == 0)
            return wanted;
        return std::clamp<std::size_t> (budgetBytes / bytes, 1, wanted);
    }
};
} // namespace vt::notecopy
