#pragma once

/** Trackpad (smooth) wheel deltas grow faster than linearly, so a slow swipe moves finely and
    a fast one travels far; `trackpadSpeed` is the user's scroll speed, 1..5. */
namespace vt::roll
{
/** sign(d) × (15 |d| + 1) × |d| × speed for a smooth wheel (speed clamped to 1..5); a
    notched wheel's delta comes back unchanged, and so does a non-finite one. */
float scaleSmoothWheelDelta (float delta, bool isSmooth, float trackpadSpeed) noexcept;
} // namespace vt::roll
