#pragma once

#include <optional>

namespace vt::core
{
/** A mapped slot's value and the value of what it reaches, as they were seen together. */
struct SlotLook
{
    float slot = 0.0f, target = 0.0f;
};

/** What a mapped slot does when it is looked at again: the value to give it when its target
    moved by itself since the last look (a knob in the window, the instrument's own editor) while
    the slot stayed, so the host reads where the sound stands; nothing when the target stayed,
    when the slot itself moved (the host's change reaches the target through the slot), when the
    two agree, or at the first look (what a state load left is taken as it is). */
std::optional<float> followedSlotValue (SlotLook now, std::optional<SlotLook> last) noexcept;
} // namespace vt::core
