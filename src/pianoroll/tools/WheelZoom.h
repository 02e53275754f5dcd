#pragma once
#include "pianoroll/view/RollGeometry.h"

/** Wheel and pinch zoom as pure arithmetic on the view: the beat and row under the pointer
    stay under it. zoomX stays in 1..128 and zoomY in 0.5..8 whatever the input, except that a
    view already beyond them (a fitted or restored one) only moves back toward them. */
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
/** zoom x factor within lo..hi; a zoom already outside the range is never pushed further out
    and never pulled in past where the factor takes it. */
float zoomWithin (float zoom, float factor, float lo, float hi) noexcept;
/** The wheel's zoom amount: dy, or -dx when the wheel moved more sideways. */
float wheelZoomAmount (float dx, float dy) noexcept;
} // namespace vt::roll
