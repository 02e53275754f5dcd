#pragma once
#include "model/PitchPoint.h"
#include "pianoroll/view/SelectionBounds.h"

#include <cstdint>
#include <functional>
#include <juce_core/juce_core.h>
#include <map>
#include <optional>
#include <utility>
#include <vector>

/** A pitch point being dragged (alone, or with the rest of the point selection). */
struct PointDragState
{
    bool draggingPitchPoint = false;
    int draggedPointIndex = -1;
    float pointDragStartX = 0.0f, pointDragStartY = 0.0f;
    std::int64_t pointPressTime = 0;
    double pointDragPressT = 0.0, pointDragPressValue = 0.0;
    float pointDragValueY = 0.0f; ///< the press y, moved along with vertical scrolling
    std::map<std::pair<int, int>, std::pair<double, double>> pointDragStartValues; ///< (note, index) → (t, value)
    std::map<int, std::pair<double, double>> pointDragNoteSpans;                   ///< note → (start, length)
    std::optional<double> copiedPitch; ///< "Copy Pitch": an absolute pitch (it may lie below 0); empty while nothing was copied
    /** A curve gesture was pressed and has not edited the sketch yet: its undo step is pushed
        by its first edit, so a click that changes nothing keeps the redo history. */
    bool curveUndoPending = false;
};

/** Bézier handle drags and pulls, segment bends and the press on a segment that may become one. */
struct BezierGestureState
{
    bool draggingBezierHandle = false;
    int handleDragNoteId = -1, handleDragPointIndex = -1;
    bool handleDragIsIn = false;
    bool handleDragCreating = false;
    bool handleDragMiddle = false; ///< started by the middle button (a pull that returns discards)
    bool handleDragBreaks = false; ///< the drag's first step makes the point "broken" (Alt)
    float handleDragPressX = 0.0f, handleDragPressY = 0.0f;

    bool bendingSegment = false;
    int bendNoteId = -1, bendSegmentIndex = -1;
    float bendPressX = 0.0f, bendPressY = 0.0f;

    int pendingSegmentNoteId = -1, pendingSegmentIndex = -1;
    float pendingSegmentPressX = 0.0f, pendingSegmentPressY = 0.0f;

    std::int64_t lastSegmentPressTime = 0;
    float lastSegmentPressX = 0.0f, lastSegmentPressY = 0.0f;
    std::int64_t lastMiddleSegmentPressTime = 0;
    float lastMiddleSegmentPressX = 0.0f, lastMiddleSegmentPressY = 0.0f;
};

/** One note owning selected points, as it was when a box drag began. */
struct PointBoxNote
{
    int id = -1;
    double start = 0.0, length = 1.0;
    double pitch = 60.0;
    std::vector<std::pair<PitchPoint, bool>> points; ///< every point in curve order, with "selected"
};

/** The Point tool's selection box and point marquee. */
struct PointBoxState
{
    bool pointBoxDragging = false;
    int pointBoxHandle = -1;
    vt::roll::SelectionBounds pointBoxStartBounds;
    std::map<int, PointBoxNote> pointBoxNotes;

    bool pointMarqueeActive = false;
    double pointMarqueeAnchorBeat = 0.0;
    int pointMarqueeAnchorRow = 0;
};

/** What the note menus' items reach beyond the roll. */
struct NoteMenuState
{
    /** Opens a generator or transform dialog by its launcher's name ("showArpDialog",
        "showPitchLfoDialog", ...) for a note and, where it applies, a range of point
        indices. The transform actions fill it; unset, the items do nothing. */
    std::function<void (const juce::String& launcher, int noteId, int firstIndex, int lastIndex)> transformLauncher;
    /** The time range (fractions of the note) the chop dialog opens on; -1, -1 the whole note. */
    double chopRangeStart = -1.0, chopRangeEnd = -1.0;
};
