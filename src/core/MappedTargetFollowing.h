#pragma once

#include <cstdint>
#include <optional>

namespace vt::core
{
/** A mapped slot and what it reaches, as seen together: the count of values the slot had
    passed on to its target (read first), the target's value, then the slot's value. */
struct SlotLook
{
    float slot = 0.0f, target = 0.0f;
    std::uint32_t valuesPassedOn = 0;
};

/** What a look at a mapped slot finds. */
struct SlotFollowing
{
    /** The value to give the slot (telling the host), so that the host reads where the sound
        stands: set when the target moved by itself and no longer rounds to the slot's value,
        the value last given to the host. Comparing with the slot rather than with the last
        look lets moves of less than a slot step each add up. */
    std::optional<float> slotValue;
    /** The target moved by itself since the last look (a knob in the window, the instrument's
        own editor): a change of what is saved that is not the host's. */
    bool targetMovedByItself = false;
};

/** Half a slot step: a target within it of the slot's value rounds to that value. */
inline constexpr float slotHalfStep = 0.00005f;

/** Compares a look with the last one. Nothing happens at the first look (what a state load
    left is taken as it is), when the slot passed on a value or moved since the last look (the
    host's change reaches the target through the slot, and is the host's own), when the target
    stayed, or when it is not a number. */
SlotFollowing followSlot (SlotLook now, std::optional<SlotLook> last) noexcept;
} // namespace vt::core
