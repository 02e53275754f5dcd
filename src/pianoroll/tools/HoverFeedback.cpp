/*
 * Works out what lies under the pointer and records it in the hover fields, the hint text and the
 * mouse cursor. A call first clears the previous hover, then gives the expression panel its
 * chance, and only with the Pencil over uncovered grid goes on to the notes. There the hit tests
 * run in a fixed order of priority, and the winning target selects both text and cursor. A repaint
 * is requested only when the hovered point or an edge flag differs from before.
 */
#include "pianoroll/PianoRollEditor.h"

#include "pianoroll/tools/HitTesting.h"
#include "pianoroll/tools/HoverTexts.h"

#include <cmath>

// What a Pencil click would do under the pointer: the cursor, the hovered point, and the
// status text. Every test here is culled per note, so a move stays cheap on large sketches.

namespace
{
const juce::String pencilKeyLabel = "V";
} // namespace

void PianoRollEditor::updateHover (float x, float y)
{
    using vt::roll::PencilHoverTarget;
    // Taken before the reset below, since it is what the final comparison decides on. The hovered
    // note and segment are left out, so a change in them alone requests no repaint.
    const auto old = std::tuple (hoverPointNote, hoverPointIndex, hoverStartEdge, hoverEndEdge);
    hoverHintText = {};
    hoverNoteId = -1;
    hoverSegmentNote = hoverSegmentIndex = -1;
    hoverStartEdge = hoverEndEdge = false;
    std::tie (hoverPointNote, hoverPointIndex) = std::pair (-1, -1);
    // Under a panel or card drawn over them, the expression panel and the notes are not hovered.
    if (! coveredAt (RollLayer::expressionPanel, { x, y }) && hoverExpressionPanel (x, y))
    {
        if (old != std::tuple (hoverPointNote, hoverPointIndex, hoverStartEdge, hoverEndEdge))
            repaint();
        return;
    }

    const bool inGrid = getGridBounds().contains (x, y);
    const bool covered = inGrid && coveredAt (RollLayer::notes, { x, y });
    if (covered && currentTool == Tool::pencil)
        setMouseCursor (juce::MouseCursor::NormalCursor); // what a Pencil click would do does not apply
    if (! inGrid || covered || currentTool != Tool::pencil)
    {
        // The fields were already cleared, so this repaint removes a highlight left from the last
        // position.
        if (old != std::tuple (hoverPointNote, hoverPointIndex, hoverStartEdge, hoverEndEdge))
            repaint();
        return;
    }

    // The order of these tests is the priority, and they fill the hover fields as they go. The
    // point is looked up first but ranks below the knob and end edges, so it can stay recorded as
    // hovered when one of those wins.
    const auto target = [&] {
        std::tie (hoverPointNote, hoverPointIndex) = pitchPointAt (x, y);
        if (activeNoteId >= 0 && endKnobAt (x, y) == activeNoteId)
            return PencilHoverTarget::playhead; // the knob: a grab cursor and no text
        int endEdge = noteEndEdgeAt (x, y);
        const int startEdge = noteStartEdgeAt (x, y);
        // Where one note ends and another begins within 3 pixels, the midpoint decides: with edges
        // at 200 and 202, x below 201 takes the end edge, and from 201 on the end edge is dropped.
        if (endEdge >= 0 && startEdge >= 0 && endEdge != startEdge)
        {
            const auto g = getGeometry();
            // Both ids were just found in the same note list, so these lookups succeed.
            const float endX = vt::roll::noteFrame (g, *findRollNote (endEdge)).right();
            const float startX = vt::roll::noteFrame (g, *findRollNote (startEdge)).x;
            if (std::abs (endX - startX) < 3.0f && x >= (endX + startX) * 0.5f)
                endEdge = -1;
            else if (std::abs (endX - startX) < 3.0f)
                return hoverEndEdge = true, PencilHoverTarget::endEdge;
        }
        if (endEdge >= 0)
        {
            // Both edges can still be in reach here, as on a very narrow note. That is reported as
            // shared, without the end edge flag.
            hoverEndEdge = startEdge < 0;
            return hoverEndEdge ? PencilHoverTarget::endEdge : PencilHoverTarget::endEdgeShared;
        }
        if (hoverPointNote >= 0)
            return PencilHoverTarget::pitchPoint;
        bool inHandle = false;
        // Handles are tested only on the active note.
        if (activeNoteId >= 0 && bezierHandleAt (activeNoteId, x, y, inHandle) >= 0)
            return PencilHoverTarget::bezierHandle;
        if (startEdge >= 0)
            return hoverStartEdge = true, PencilHoverTarget::startEdge;
        if (playheadHitTest (x, y))
            return PencilHoverTarget::playhead;
        // The segment test reaches 12 pixels around a curve, so it comes after the smaller
        // targets, which it would otherwise hide.
        std::tie (hoverSegmentNote, hoverSegmentIndex) = pitchSegmentAt (x, y);
        if (hoverSegmentNote >= 0)
            return PencilHoverTarget::segment;
        hoverNoteId = noteIdAt (x, y, false, false);
        return hoverNoteId >= 0 ? PencilHoverTarget::note : PencilHoverTarget::nothing;
    }();

    hoverHintText = vt::roll::pencilHoverText (target, pencilKeyLabel);
    switch (target)
    {
        case PencilHoverTarget::endEdge:
        case PencilHoverTarget::endEdgeShared: setMouseCursor (juce::MouseCursor::LeftRightResizeCursor); break;
        case PencilHoverTarget::startEdge: setMouseCursor (juce::MouseCursor::LeftEdgeResizeCursor); break;
        case PencilHoverTarget::bezierHandle: setMouseCursor (juce::MouseCursor::PointingHandCursor); break;
        case PencilHoverTarget::nothing: setMouseCursor (juce::MouseCursor::CrosshairCursor); break;
        case PencilHoverTarget::pitchPoint:
        case PencilHoverTarget::playhead:
        case PencilHoverTarget::segment:
        case PencilHoverTarget::note: setMouseCursor (juce::MouseCursor::DraggingHandCursor); break;
    }
    if (old != std::tuple (hoverPointNote, hoverPointIndex, hoverStartEdge, hoverEndEdge))
        repaint();
}
