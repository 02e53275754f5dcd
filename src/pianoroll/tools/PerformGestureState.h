#pragma once
#include <vector>

/** A Perform stroke being recorded while playback runs. */
struct PerformGestureState
{
    struct PerformPoint
    {
        double beat;
        double pitch;
        double value;
    };

    bool performRecording = false;
    int performTarget = 0; ///< 0 none, 1 pressure, 2 slide, 3 pan
    double performValue = 0.0;
    std::vector<PerformPoint> performPoints;
    int performBasePitch = -1;
};
