#pragma once
#include "model/PitchPoint.h"

#include <vector>

/** The camera path: keyframes with t a beat and value rows from the default scroll. */
struct CameraPathState
{
    std::vector<PitchPoint> cameraPath;
    int cameraPathActivePoint = -1;
    int cameraPathSelectedPoint = -1;
};
