#pragma once
#include "model/PitchPoint.h"
#include "model/StoreEditTypes.h"
#include "pianoroll/view/SelectionBounds.h"

#include <map>
#include <vector>

/** The Select tool's gestures (also started by the Pencil and the Stamp tool): the rubber
    band's anchor on the sketch, the group move of the selected notes (optionally as copies),
    and the drag of a handle of the box around them. The band's flag and corners are
    RollGestureState's (the painter reads them). */
struct SelectGestureState
{
    double marqueeAnchorBeat = 0.0;
    int marqueeAnchorPitch = 0;
    bool marqueeKeepsPoints = false; ///< the Brush's band: selected points (and the active note) stay

    struct GroupMoveStart
    {
        int pitch = 60;
        double start = 0.0;
    };
    bool groupMoveActive = false;
    float groupMovePressX = 0.0f, groupMovePressY = 0.0f;
    std::map<int, GroupMoveStart> groupMoveStarts;
    bool duplicateOnDrag = false;
    bool groupDuplicated = false;
    std::map<int, int> groupDuplicateIds;
    bool groupMoveEdited = false; ///< a step has moved notes (the release retunes only then)

    // Points of the shown CC lane that travel with moved notes while the lane is locked:
    // captured at the first step that moves in time, then shifted by the offset's change.
    std::vector<LanePointRef> groupLanePoints;
    double groupLaneDelta = 0.0;

    struct NoteBoxStart
    {
        double start = 0.0, length = 0.25;
        int pitch = 60;
        std::vector<PitchPoint> pitchPoints;
    };
    bool noteBoxDragActive = false;
    int noteBoxHandle = -1;
    vt::roll::SelectionBounds noteBoxStartBounds;
    std::map<int, NoteBoxStart> noteBoxStarts;
};
