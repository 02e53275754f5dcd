#include "core/MappedTargetFollowing.h"

#include <algorithm>
#include <cmath>

namespace vt::core
{
SlotFollowing followSlot (SlotLook now, std::optional<SlotLook> last) noexcept
{
    if (! last.has_value() || ! std::isfinite (now.target))
        return {};
    if (now.valuesPassedOn != last->valuesPassedOn || now.slot != last->slot || now.target == last->target)
        return {};
    const auto target = std::clamp (now.target, 0.0f, 1.0f);
    // A little past half a step still rounds to the slot: the slot's steps are floats.
    if (std::abs (target - now.slot) <= slotHalfStep * 1.01f)
        return { std::nullopt, true };
    return { target, true };
}
} // namespace vt::core
