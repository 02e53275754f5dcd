#pragma once
#include <array>
#include <cstdint>

/** The trigger keys held now, each with the cue it started: a fixed table indexed by the
    note byte (0..255, so even a malformed note number has a place), with a count. Audio thread only. */
class HeldTriggerKeys
{
public:
    HeldTriggerKeys() noexcept { cueOf.fill (none); }

    void set (int note, int cue) noexcept
    {
        if (note < 0 || note >= size)
            return;
        auto& slot = cueOf[(std::size_t) note];
        if (slot == none)
            ++count;
        slot = (std::int16_t) cue;
    }

    /** Removes the key; false when it was not held. */
    bool erase (int note) noexcept
    {
        if (! contains (note))
            return false;
        cueOf[(std::size_t) note] = none;
        --count;
        return true;
    }

    bool contains (int note) const noexcept { return note >= 0 && note < size && cueOf[(std::size_t) note] != none; }
    /** The cue the key started, -1 when the key is not held. */
    int cueFor (int note) const noexcept { return contains (note) ? cueOf[(std::size_t) note] : -1; }

    void clear() noexcept
    {
        cueOf.fill (none);
        count = 0;
    }

    bool empty() const noexcept { return count == 0; }
    int getCount() const noexcept { return count; }

private:
    static constexpr int size = 256;
    static constexpr std::int16_t none = -32768;
    std::array<std::int16_t, size> cueOf {};
    int count = 0;
};
