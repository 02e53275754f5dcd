#pragma once

/** A chord armed by a Stamp press: placed at the release, whose x sets its length. */
struct StampGestureState
{
    bool stampPlacePending = false;
    double stampPlaceBeat = 0.0;
    int stampPlacePitch = 60;
    bool stampGhostHidden = false; ///< the chord ghost hides while a select, move or erase runs
};
