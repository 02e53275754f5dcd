#include "core/MappedTargetFollowing.h"

#include <algorithm>
#include <cmath>

namespace vt::core
{
namespace
{
// A slot moves in steps of 0.0001: closer than a step, two values are the same.
constexpr float sameWithin = 0.0001f;

bool same (float a, float b) noexcept { return std::abs (a - b) < sameWithin; }
} // namespace

std::optional<float> followedSlotValue (SlotLook now, std::optional<SlotLook> last) noexcept
{
    if (! last.has_value() || ! std::isfinite (now.target) || same (now.slot, now.target))
        return std::nullopt;
    if (same (now.target, last->target) || ! same (now.slot, last->slot))
        return std::nullopt;
    return std::clamp (now.target, 0.0f, 1.0f);
}
} // namespace vt::core
