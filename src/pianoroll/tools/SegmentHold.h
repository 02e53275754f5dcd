#pragma once
#include <cstdint>

/** The press-and-hold on a pitch-curve segment that grabs the whole note. The progress ring
    and the handler that acts on the hold share this timing: the ring appears half-way and
    closes at the moment the hold acts. */
namespace vt::roll
{
constexpr std::int64_t segmentHoldMs = 600;
constexpr std::int64_t segmentHoldRingStartMs = segmentHoldMs / 2;

/** The hold's progress 0..1 after `elapsedMs` (negative or huge values clamp). */
constexpr float segmentHoldProgress (std::int64_t elapsedMs) noexcept
{
    return elapsedMs <= 0 ? 0.0f : (elapsedMs >= segmentHoldMs ? 1.0f : static_cast<float> (elapsedMs) / static_cast<float> (segmentHoldMs));
}
} // namespace vt::roll
