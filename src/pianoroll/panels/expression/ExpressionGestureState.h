#pragma once
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <utility>
#include <vector>

/** Gestures in the expression panel's value area: velocity sweeps, curve and CC-lane point,
    group, handle, bend and box drags. Each flag is set by the press and cleared by the release. */
struct ExpressionGestureState
{
    // Velocity sweep.
    bool velocityDragActive = false, velocityPaintActive = false;
    int velocityDragNoteId = -1;
    bool velocityUndoPushed = false;

    // Note curves (pressure, slide, pan).
    bool exprPointDragging = false;
    int exprDragNoteId = -1, exprDragPointIndex = -1;
    bool exprMarqueeActive = false;
    juce::Point<float> exprMarqueeStart, exprMarqueeEnd;
    bool exprGroupDragging = false;
    int exprGroupNoteId = -1;
    std::vector<std::pair<double, double>> exprGroupOrigin; ///< (t, value) of every point at the press
    std::pair<double, double> exprGroupAnchor { 0.0, 0.0 };
    bool exprHandleDragging = false;
    int exprHandleNoteId = -1, exprHandlePointIndex = -1;
    bool exprHandleIsIn = false, exprHandlePending = false;
    juce::Point<float> exprHandleDownPos;
    std::int64_t lastExprLfoRegen = 0; ///< ms of the last LFO regeneration during a drag

    // CC lanes.
    bool ccPointDragging = false;
    int ccDragLaneId = -1, ccDragPointIndex = -1;
    bool ccMarqueeActive = false;
    juce::Point<float> ccMarqueeStart, ccMarqueeEnd;
    bool ccGroupDragging = false;
    std::vector<std::pair<double, double>> ccGroupOrigin;
    std::pair<double, double> ccGroupAnchor { 0.0, 0.0 };
    bool ccHandleDragging = false;
    int ccHandleLaneId = -1, ccHandlePointIndex = -1;
    bool ccHandleIsIn = false, ccHandlePending = false;
    juce::Point<float> ccHandleDownPos;
    bool ccSegmentBending = false;
    int ccBendLaneId = -1, ccBendSegment = -1;
    std::int64_t lastCcLfoRegen = 0;
    bool ccLfoRegenDue = false; ///< a regeneration was skipped during the drag; the release runs it
};
