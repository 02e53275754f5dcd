#pragma once
#include <bitset>
#include <cstddef>

/** A set of small non-negative keys (note numbers, channel << 8 | note) in fixed storage,
    walked in ascending order: the audio thread inserts and erases without allocating.
    Keys outside 0..maxKeys-1 are ignored. */
template <std::size_t maxKeys>
class HeldNoteSet
{
public:
    void insert (int key) noexcept
    {
        if (inRange (key) && ! bits.test ((std::size_t) key))
        {
            bits.set ((std::size_t) key);
            ++count;
        }
    }

    void erase (int key) noexcept
    {
        if (inRange (key) && bits.test ((std::size_t) key))
        {
            bits.reset ((std::size_t) key);
            --count;
        }
    }

    bool contains (int key) const noexcept { return inRange (key) && bits.test ((std::size_t) key); }
    bool empty() const noexcept { return count == 0; }
    int size() const noexcept { return count; }

    void clear() noexcept
    {
        bits.reset();
        count = 0;
    }

    template <typename Fn>
    void forEach (Fn&& fn) const
    {
        int left = count;
        for (std::size_t k = 0; k < maxKeys && left > 0; ++k)
            if (bits.test (k))
            {
                fn ((int) k);
                --left;
            }
    }

private:
    static bool inRange (int key) noexcept { return key >= 0 && (std::size_t) key < maxKeys; }

    std::bitset<maxKeys> bits;
    int count = 0;
};

/** Preview notes held on channel 16, by note number. */
using HeldPreviewNoteSet = HeldNoteSet<128>;
/** Incoming notes passed to the sound source, as channel (1..16) << 8 | note. */
using HeldInputNoteSet = HeldNoteSet<17 * 256>;
