#pragma once

/** A pitch point just placed by a Pencil press with the "Add Pitch Points" modifier; a drag
    of 8 px from the press pulls handles out of it. Reset at the release. */
struct PointPlacementState
{
    bool addingPoint = false;
    int addedPointNoteId = -1;
    int addedPointIndex = -1;
    float addedPointPressX = 0.0f, addedPointPressY = 0.0f;
};
