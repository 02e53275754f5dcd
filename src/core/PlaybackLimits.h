#pragma once

/** Bounds of the sketch's playback numbers, shared by the state reader and the roll's
    Playback Settings fields. */
namespace vt::playback_limits
{
inline constexpr double maxLoopStartBar = 10000.0;
inline constexpr double maxLoopCount = 100000.0;
/** The reference frequency of A4 that the Set Pitch editor accepts. */
inline constexpr double minReferenceHz = 1.0, maxReferenceHz = 20000.0;
} // namespace vt::playback_limits
