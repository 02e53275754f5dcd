#pragma once
#include <cstdint>
#include <utility>

namespace vt::roll
{
/** A value worked out from the roll's notes, kept until the notes change: the held value is
    the computation's for the notes revision it was made at. */
template <typename Value>
class NotesMemo
{
public:
    template <typename Compute>
    const Value& get (std::uint64_t revision, Compute&& compute)
    {
        if (! held || revision != heldFor)
        {
            value = std::forward<Compute> (compute)();
            heldFor = revision;
            held = true;
        }
        return value;
    }

private:
    Value value {};
    std::uint64_t heldFor = 0;
    bool held = false;
};
} // namespace vt::roll
