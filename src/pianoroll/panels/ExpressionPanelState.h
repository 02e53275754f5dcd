#pragma once
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <set>
#include <vector>

/** The expression panel's lane choice, CC learn, buttons, ruler marks and point selections,
    and the expression new notes start with. The "Rec" flags live with the record options
    (RecordTargetState): the velocity lane arms recordPitch, the curves recordPressure,
    recordSlide and recordPan, a CC lane its laneRecordMap entry. */
struct ExpressionPanelState
{
    int velocityLaneMode = 0; ///< 0 strike, 1 release velocity
    int exprLaneMode = 0;     ///< 0 velocity, 1 pressure, 2 slide, 3 pan, 4 CC lane
    int activeCcLaneId = -1;
    int ccLearnLaneId = -1;
    int ccLearnMarker = 0;    ///< the processor's controller count when the learn began
    bool ccLaneLock = false;  ///< the CC lane's points move with the notes above them
    bool exprSnapOn = true;   ///< "Snap": points of curves and CC lanes snap to the grid and value steps

    int exprDefaultsManual = 0; ///< 0 Auto (last used values), 1 manual
    std::array<double, 3> manualExprDefaults { 1.0, 0.5, 0.5 }; ///< pressure, slide, pan
    std::array<double, 3> lastExprValues { 1.0, 0.5, 0.5 };

    // The panel's height drag.
    bool exprPanelResizing = false;
    float exprResizeStartY = 0.0f;
    int exprResizeStartHeight = 120;

    // CC tabs and the "+" tab as last painted.
    std::vector<juce::Rectangle<float>> ccTabBounds;
    juce::Rectangle<float> ccAddTabBounds;

    // Ruler marks of the note curves (fractions of the note) ...
    bool exprCursorShown = false, exprCursorDragging = false;
    double exprCursorTime = 0.0;
    int exprCursorNoteId = -1;
    bool exprRangeShown = false, exprRangeDragging = false;
    double exprRangeStart = 0.0, exprRangeEnd = 0.0;
    int exprRangeNoteId = -1;
    // ... and of the CC lanes (beats). The cursor is where pasted points go, the range what is copied.
    bool ccCursorShown = false, ccCursorDragging = false;
    double ccCursorBeat = 0.0;
    bool ccRangeShown = false, ccRangeDragging = false;
    double ccRangeStart = 0.0, ccRangeEnd = 0.0;

    // Point selections: of one note's shown curve, and of one CC lane.
    std::set<int> exprSelectedPoints;
    int exprSelectionNoteId = -1;
    std::set<int> ccSelectedPoints;
    int ccSelectionLaneId = -1;
    double exprValueClipboard = -1.0; ///< a copied curve value; negative: empty
    double ccValueClipboard = -1.0;   ///< a copied lane value; negative: empty
};
