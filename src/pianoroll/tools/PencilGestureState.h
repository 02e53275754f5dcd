#pragma once
#include "model/PitchPoint.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

/** The Pencil's gestures in progress: a note being placed or sized, a note move or
    duplicate, an edge resize or trim, the end knob, and the snapping switches they obey.
    Everything here is reset at the release. */
struct PencilGestureState
{
    bool timeSnapOn = true;   ///< "Time Snapping"
    bool pitchSnapOn = true;  ///< "Pitch Snapping"

    // A note just added by a click.
    bool drawingNewNote = false;
    int newNoteId = -1;
    bool newNoteLengthDragged = false;

    // A note move (the flag itself is RollGestureState::isMovingNote).
    int moveNoteId = -1;
    int moveStartPitch = 0;
    double moveStartBeat = 0.0;
    float moveAnchorX = 0.0f, moveAnchorY = 0.0f;
    double moveCurveOffset = 0.0;
    std::map<int, std::pair<int, double>> moveOrigins;

    // Shift press: the selection is copied once the drag reaches 5 px.
    bool duplicateArmed = false;
    bool duplicateDone = false;
    int duplicateSourceId = -1;
    std::map<int, int> duplicateIdMap;
    std::map<int, std::pair<int, double>> duplicateOrigins;

    // Edge resize and start trim (the flag itself is RollGestureState::isResizingNote).
    bool resizingNoteStart = false;
    int resizeNoteId = -1;
    std::map<int, double> resizeOrigLengths, resizeOrigStarts;

    // A press on a curved note's segment: dragging moves the segment's two points.
    bool segmentDrag = false;
    int segmentNoteId = -1;
    int segmentFirstIndex = -1, segmentSecondIndex = -1;
    float segmentAnchorX = 0.0f, segmentAnchorY = 0.0f;
    std::int64_t segmentPressTime = 0;
    std::pair<double, double> segmentStartValues, segmentStartTimes, segmentNoteSpan;
    std::vector<PitchPoint> segmentPressCurve; ///< the curve at the press, handles included
    bool selectAllActive = false;

    // The end knob of a selected curved note.
    int endKnobNoteId = -1;
    float pressX = 0.0f, pressY = 0.0f;

    /** The last press landed on a note that was neither active nor selected (a double
        click that follows it adds no point). */
    bool pressOnUnselectedNote = false;

    /** An undo step captured at the press, pushed just before the gesture's first edit. */
    bool undoPending = false;
};
