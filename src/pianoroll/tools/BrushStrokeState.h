#pragma once
#include <vector>

/** A Brush stroke while it is drawn: beats and continuous pitches in drawing order. */
struct BrushStrokeState
{
    struct BrushPoint
    {
        double beat;
        double pitch;
    };
    bool brushStrokeActive = false;
    std::vector<BrushPoint> brushStroke;
};
