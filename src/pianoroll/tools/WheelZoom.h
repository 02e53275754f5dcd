#pragma once
#include "pianoroll/view/RollGeometry.h"

/** Wheel and pinch zoom as pure arithmetic on the view: the beat and row under the pointer
    stay under it. zoomX stays in 1..128 and zoomY in 0.5..8 whatever the input. */
namespace vt::roll
{
struct ZoomResult
{
    float zoomX, zoomY, scrollX, scrollY;
};

/** Multiplies zoomX by `factor` around the pointer's x (a non-finite factor changes nothing). */
ZoomResult zoomHorizontally (const RollGeometry&, float x, float factor) noexcept;
/** Multiplies zoomY by `factor` around the pointer's y. */
ZoomResult zoomVertically (const RollGeometry&, float y, float factor) noexcept;
/** The wheel's zoom amount: dy, or -dx when the wheel moved more sideways. */
float wheelZoomAmount (float dx, float dy) noexcept;
} // namespace vt::roll
