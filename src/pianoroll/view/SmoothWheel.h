#pragma once

/** Trackpad (smooth) wheel deltas grow faster than linearly, so a slow swipe moves finely and
    a fast one travels far; `trackpadSpeed` is the user's scroll speed, 1..5. */
namespace vt::roll
{
/** sign(d) × (15 |d| + 1) × |d| × speed for a smooth wheel (speed clamped to 1..5); a
    notched wheel's delta comes back unchanged, and so does a non-finite one. */
float scaleSmoothWheelDelta (float delta, bool isSmooth, float trackpadSpeed) noexcept;

/** Whole rows a wheel event moves a list that scrolls by rows (positive: down). A notched
    wheel moves one row a notch; a trackpad's travel gathers in `pending` until it makes a row
    (about a notch's travel), and a turn the other way starts afresh. */
int wheelRowSteps (float& pending, float deltaY, bool isSmooth) noexcept;
} // namespace vt::roll
