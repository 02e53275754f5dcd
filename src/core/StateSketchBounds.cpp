/*
 * Walks the notes and lanes elements of a state document without decoding them, once to look for a
 * list that is too long and once to add up what the sketch would take in bytes. Both walks recurse
 * by hand, from a note or lane to its segments and their points, and either element may be null,
 * which counts as nothing. They share no state and neither calls the other, so a caller that wants
 * both bounds enforced has to make both calls.
 */
#include "core/StateSketchBounds.h"

#include "core/StateNoteTags.h"
#include "core/StateXmlValues.h"
#include "model/CCLane.h"
#include "model/LfoSegment.h"
#include "model/NoteData.h"
#include "model/SketchLimits.h"

#include <array>
#include <initializer_list>

namespace vt::state
{
namespace
{
    /** Every child element counted as one point (a point, slice, gate or gradient stop). */
    std::size_t childPointBytes (const xml::Element& e)
    {
        // Tags are not looked at, so an unknown child is charged as a full point; the estimate may
        // come out too high but not too low.
        return static_cast<std::size_t> (e.getNumChildElements()) * sizeof (PitchPoint);
    }

    // Starts from the fixed cost of a note, then charges each child by its tag: segments cost
    // their struct plus their points, a chop its children, and anything else one point. Pitch and
    // expression points, like unknown tags, take that last branch.
    std::size_t noteSketchBytes (const xml::Element& note)
    {
        auto total = sketch_limits::noteBaseBytes;
        // Missing expression curves are given their defaults.
        std::array<std::size_t, 3> expression {};
        for (const auto* child : note.getChildIterator())
        {
            // Only tallies the three expression curves, in the order press, slide, pan; the bytes
            // of these points are added by the final else below.
            for (std::size_t i = 0; const auto* tag : { &id::PressP, &id::SlideP, &id::PanP })
                expression[i++] += isTag (*child, *tag) ? 1 : 0;
            if (isTag (*child, id::LFO))
                total += sizeof (LfoSegment) + childPointBytes (*child);
            else if (isTag (*child, id::ExprLFO))
                total += sizeof (ExprLfoSegment) + childPointBytes (*child);
            else if (isTag (*child, id::Chop))
                total += childPointBytes (*child);
            else
                total += sizeof (PitchPoint);
        }
        // Tops each expression curve up to the default length. If the default were 2 points, a
        // curve with none would add 2, one with a single point 1, and one with 5 nothing. The
        // comparison comes first because the subtraction is unsigned and would wrap for longer
        // curves.
        for (const auto count : expression)
            total += (count < sketch_limits::defaultCurvePoints ? sketch_limits::defaultCurvePoints - count : 0) * sizeof (PitchPoint);
        return total;
    }

    std::size_t laneSketchBytes (const xml::Element& lane)
    {
        auto total = sizeof (CCLane);
        for (const auto* child : lane.getChildIterator())
            total += isTag (*child, id::CCLFO) ? sizeof (LfoSegment) + childPointBytes (*child) : sizeof (PitchPoint);
        return total;
    }
} // namespace

namespace
{
    // Holds the tag by reference and the text as a plain pointer, so both must outlive the call
    // that uses them. The texts are string literals, which is why the result can be handed up to
    // the caller with no ownership.
    struct ListLimit
    {
        const juce::Identifier& tag;
        std::size_t limit;
        const char* what;
    };

    /** The first list of e's children (by tag) that is longer than its limit, or null. */
    const char* listOverLimit (const xml::Element& e, std::initializer_list<ListLimit> lists)
    {
        // One counter per entry of lists, at the same index. The array is fixed at eight, so a
        // call may pass no more than eight lists; the longest one here has six.
        std::array<std::size_t, 8> counts {};
        jassert (lists.size() <= counts.size());
        for (const auto* child : e.getChildIterator())
        {
            std::size_t i = 0;
            for (const auto& list : lists)
            {
                if (isTag (*child, list.tag))
                {
                    // Counts first and compares after, so a list exactly at its limit passes: with
                    // a limit of 3, the fourth child is the one reported. The walk follows
                    // document order, so the list named is the first to overflow, not the first in
                    // lists.
                    if (++counts[i] > list.limit)
                        return list.what;
                    break;
                }
                ++i;
            }
        }
        return nullptr;
    }
} // namespace

const char* firstListOverLimit (const xml::Element* notesElement, const xml::Element* lanesElement)
{
    using namespace sketch_limits;
    constexpr auto points = maxPointsPerCurve;
    if (notesElement != nullptr)
    {
        // Counts every child whatever its tag, matching the byte count, which also charges each
        // child as a note.
        if (static_cast<std::size_t> (notesElement->getNumChildElements()) > maxNotes)
            return "notes";
        for (const auto* note : notesElement->getChildIterator())
        {
            if (const auto* what = listOverLimit (*note, { { id::PP, points, "pitch curve points of a note" },
                                                           { id::PressP, points, "pressure curve points of a note" },
                                                           { id::SlideP, points, "slide curve points of a note" },
                                                           { id::PanP, points, "pan curve points of a note" },
                                                           { id::LFO, maxLfoSegmentsPerNote, "pitch LFO segments of a note" },
                                                           { id::ExprLFO, maxLfoSegmentsPerNote, "expression LFO segments of a note" } }))
                return what;
            // Goes one level down, into the segments and chops whose own number was bounded just
            // above.
            for (const auto* child : note->getChildIterator())
            {
                const char* what = nullptr;
                // Each tag has its own counter, so a segment may hold the full number of points in
                // each of its four lists even though they share one text.
                if (isTag (*child, id::LFO))
                    what = listOverLimit (*child, { { id::SP, points, "points of an LFO segment" }, { id::DP, points, "points of an LFO segment" },
                                                    { id::EP, points, "points of an LFO segment" }, { id::GP, points, "points of an LFO segment" } });
                else if (isTag (*child, id::ExprLFO))
                    what = listOverLimit (*child, { { id::ESP, points, "points of an LFO segment" }, { id::EDP, points, "points of an LFO segment" },
                                                    { id::EEP, points, "points of an LFO segment" }, { id::EAP, points, "points of an LFO segment" } });
                else if (isTag (*child, id::Chop))
                    what = listOverLimit (*child, { { id::CSP, points, "points of a chop" }, { id::CVP, points, "points of a chop" },
                                                    { id::CGP, points, "points of a chop" }, { id::CSlice, points, "slices of a chop" },
                                                    { id::CRG, points, "gates of a chop" } });
                if (what != nullptr)
                    return what;
            }
        }
    }
    if (lanesElement != nullptr)
    {
        if (const auto* what = listOverLimit (*lanesElement, { { id::CCLane, maxLanes, "lanes" } }))
            return what;
        for (const auto* lane : lanesElement->getChildIterator())
        {
            // Children with another tag are neither checked here nor charged in
            // documentSketchBytes; keep the two in step.
            if (! isTag (*lane, id::CCLane))
                continue;
            if (const auto* what = listOverLimit (*lane, { { id::CCP, maxPointsPerLane, "points of a lane" },
                                                           { id::CCLFO, maxLfoSegmentsPerLane, "LFO segments of a lane" } }))
                return what;
            // The parent decides what a tag means: CSP under a lane segment is held to this list,
            // while under a chop it is counted with the chop's points.
            for (const auto* segment : lane->getChildIterator())
                if (isTag (*segment, id::CCLFO))
                    if (const auto* what = listOverLimit (*segment, { { id::CSP, points, "points of a lane's LFO segment" },
                                                                      { id::CDP, points, "points of a lane's LFO segment" },
                                                                      { id::CEP, points, "points of a lane's LFO segment" },
                                                                      { id::CGP, points, "points of a lane's LFO segment" } }))
                        return what;
        }
    }
    return nullptr;
}

std::size_t documentSketchBytes (const xml::Element* notesElement, const xml::Element* lanesElement)
{
    std::size_t total = 0;
    // No tag test for notes, unlike the lanes below.
    if (notesElement != nullptr)
        for (const auto* note : notesElement->getChildIterator())
            total += noteSketchBytes (*note);
    if (lanesElement != nullptr)
        for (const auto* lane : lanesElement->getChildIterator())
            if (isTag (*lane, id::CCLane))
                total += laneSketchBytes (*lane);
    return total;
}
} // namespace vt::state
