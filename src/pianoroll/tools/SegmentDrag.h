#pragma once
#include "model/PitchPoint.h"

#include <vector>

/** The arithmetic of a segment drag, apart from the roll: the two points of the pressed
    segment move by a time and a value, the note re-spans to cover every point, and the
    whole curve is rewritten in the new span. Every point of the press is kept. */
namespace vt::roll
{
struct SegmentDragInput
{
    double noteStart = 0.0, noteLength = 1.0;
    std::vector<PitchPoint> curve; ///< at the press
    int first = 0, second = 1;     ///< the segment's points
    double deltaBeats = 0.0;       ///< time offset of both points
    double valueA = 0.0, valueB = 0.0; ///< their new values (already clamped and snapped)
};

struct SegmentDragResult
{
    double start = 0.0, length = 1.0;
    std::vector<PitchPoint> curve; ///< same points, same count, in the new span
};

SegmentDragResult dragSegment (const SegmentDragInput&);
} // namespace vt::roll
